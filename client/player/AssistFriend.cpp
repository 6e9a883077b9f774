/*
 * Copies one friend record of the protocol into the model's own type, so that the object does not
 * depend on the message's lifetime.
 */
#include "player/AssistFriend.h"

#include "protocol/messages/PBFriend.h"

// Only the value 1 marks a friend; other values read as false.
AssistFriend::AssistFriend(const kelgame::message::PBFriend& info)
    : name(info.Name()),
      guid(info.Guid()),
      level(info.Level()),
      isMyFriend(info.Assist_is_my_friend() == 1),
      friendshipNum(info.Assist_friendship_num()),
      cardGuid(info.Assist_card_guid()),
      cardTemplateId(info.Assist_card_templet_id()),
      cardSkillId(info.Assist_card_skill_id()),
      cardLevel(info.Assist_card_level()),
      cardAttTimes(info.Assist_card_att_times()),
      cardHpTimes(info.Assist_card_hp_times()),
      cardSkillLevel(info.Assist_card_skill_lev()) {}
