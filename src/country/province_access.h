// Who may enter a province: the access rules a country's units and the
// route search ask, and the claims and fortresses that make a province
// hostile ground.
#pragma once

class CKVCountry;
class CProvince;

// The country's units may enter: the province is unowned, the country owns
// or controls it or claims it, is at war with its owner, is its owner's
// co-belligerent, vassal or overlord, or holds military access.
bool MayEnterProvince(const CKVCountry* country, const CProvince* province);
// The province is one of the country's national provinces and has no
// owner. The rule of the global flags' switch and of provinces held by
// flagged countries comes with the global flags.
bool HasNationalClaimOn(const CProvince* province, const CKVCountry* country);
// The province's city has a fortress whose controller is at war with the
// country.
bool HasHostileFortress(const CProvince* province, const CKVCountry* country);
