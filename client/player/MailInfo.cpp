/*
 * Copies one mail record of the protocol into the model's own type, replacing the sender of system
 * mails.
 */
#include "player/MailInfo.h"

#include "protocol/messages/PBMail.h"

// The type is read from the message, not from the member: from is declared before type, so it is
// initialised first and type has no value yet.
MailInfo::MailInfo(const kelgame::message::PBMail& mail)
    : from(mail.Type() == kSystemMailType ? std::string(kSystemSenderText) : mail.From()),
      content(mail.Content()),
      mailId(mail.Mail_id()),
      type(mail.Type()),
      level(mail.Level()),
      friendId(mail.Friend_id()),
      fromTime(mail.From_time()),
      itemType(mail.Item_type()),
      itemValue(mail.Item_value()),
      state(mail.State()),
      iconId(mail.Icon_id()),
      assistCardGuid(mail.Assist_card_guid()),
      assistCardTempletId(mail.Assist_card_templet_id()),
      assistCardSkillId(mail.Assist_card_skill_id()),
      assistCardLevel(mail.Assist_card_level()),
      assistCardAttTimes(mail.Assist_card_att_times()),
      assistCardHpTimes(mail.Assist_card_hp_times()),
      assistCardSkillLev(mail.Assist_card_skill_lev()) {}
