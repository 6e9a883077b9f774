/*
 * Holds one process-wide, changeable profile of the phone and answers two questions beside it:
 * whether the carrier name is usable, and which country codes exist. The profile is built on first
 * use, when its reset handler is registered as well. The country list is constant, so it needs no
 * such handler.
 */
#include "ios/DeviceFacts.h"

#include "engine/Reset.h"

namespace ios {

std::optional<std::string> DeviceFacts::UsableCarrierName() const {
  if (!carrierName) return std::nullopt;
  // Bytes would overcount: "é" is 0xC3 0xA9, where only 0xC3 passes the test below, so it counts
  // as one character and is rejected, while "AB" counts two and is returned.
  size_t characters = 0;
  // Counted by code point: a UTF-8 byte that does not continue a sequence starts a character.
  for (const char c : *carrierName)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
  if (characters < 2) return std::nullopt;
  return carrierName;
}

DeviceFacts& DeviceFacts::Current() {
  static DeviceFacts facts = [] {
    // The handler must not run inside this initialiser, because Current() would re-enter its own
    // unfinished static. It assigns over the same object, so references held by callers stay valid
    // and see the defaults again.
    eng::OnReset([] { Current() = DeviceFacts{}; });
    return DeviceFacts{};
  }();
  return facts;
}

const std::vector<std::string>& DeviceFacts::IsoCountryCodes() {
  static const std::vector<std::string> codes = {
      "AD", "AE", "AF", "AG", "AI", "AL", "AM", "AO", "AQ", "AR", "AS", "AT", "AU", "AW", "AX", "AZ", "BA", "BB",
      "BD", "BE", "BF", "BG", "BH", "BI", "BJ", "BL", "BM", "BN", "BO", "BQ", "BR", "BS", "BT", "BV", "BW", "BY",
      "BZ", "CA", "CC", "CD", "CF", "CG", "CH", "CI", "CK", "CL", "CM", "CN", "CO", "CR", "CU", "CV", "CW", "CX",
      "CY", "CZ", "DE", "DJ", "DK", "DM", "DO", "DZ", "EC", "EE", "EG", "EH", "ER", "ES", "ET", "FI", "FJ", "FK",
      "FM", "FO", "FR", "GA", "GB", "GD", "GE", "GF", "GG", "GH", "GI", "GL", "GM", "GN", "GP", "GQ", "GR", "GS",
      "GT", "GU", "GW", "GY", "HK", "HM", "HN", "HR", "HT", "HU", "ID", "IE", "IL", "IM", "IN", "IO", "IQ", "IR",
      "IS", "IT", "JE", "JM", "JO", "JP", "KE", "KG", "KH", "KI", "KM", "KN", "KP", "KR", "KW", "KY", "KZ", "LA",
      "LB", "LC", "LI", "LK", "LR", "LS", "LT", "LU", "LV", "LY", "MA", "MC", "MD", "ME", "MF", "MG", "MH", "MK",
      "ML", "MM", "MN", "MO", "MP", "MQ", "MR", "MS", "MT", "MU", "MV", "MW", "MX", "MY", "MZ", "NA", "NC", "NE",
      "NF", "NG", "NI", "NL", "NO", "NP", "NR", "NU", "NZ", "OM", "PA", "PE", "PF", "PG", "PH", "PK", "PL", "PM",
      "PN", "PR", "PS", "PT", "PW", "PY", "QA", "RE", "RO", "RS", "RU", "RW", "SA", "SB", "SC", "SD", "SE", "SG",
      "SH", "SI", "SJ", "SK", "SL", "SM", "SN", "SO", "SR", "SS", "ST", "SV", "SX", "SY", "SZ", "TC", "TD", "TF",
      "TG", "TH", "TJ", "TK", "TL", "TM", "TN", "TO", "TR", "TT", "TV", "TW", "TZ", "UA", "UG", "UM", "US", "UY",
      "UZ", "VA", "VC", "VE", "VG", "VI", "VN", "VU", "WF", "WS", "YE", "YT", "ZA", "ZM", "ZW"};
  return codes;
}

}  // namespace ios
