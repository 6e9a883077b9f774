/*
 * Unpacks one friend message into a plain record that no longer needs the message.
 */
#include "player/UserFriend.h"

#include "protocol/messages/PBFriend.h"

// The two power flags are true for exactly 1, so 0 and any other number the message holds read as
// false.
UserFriend::UserFriend(const kelgame::message::PBFriend& info)
    : name(info.Name()),
      guid(info.Guid()),
      level(info.Level()),
      lastOnlineHours(info.Last_online_hours()),
      canGivePower(info.Can_give_power() == 1),
      canGetPower(info.Can_get_power() == 1),
      acceptPowerDay(info.Accept_power_day()),
      givePowerDay(info.Give_power_day()),
      cardTemplateId(info.Assist_card_templet_id()),
      cardSkillLevel(info.Assist_card_skill_lev()),
      cardLevel(info.Assist_card_level()),
      cardAttTimes(info.Assist_card_att_times()),
      cardHpTimes(info.Assist_card_hp_times()) {}
