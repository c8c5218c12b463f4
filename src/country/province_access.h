// Who may enter a province: the access rules a country's units and the
// route search ask, and the claims and fortresses that make a province
// hostile ground.
#pragma once

class CKVCountry;
class CProvince;

// The country's own checks (CKVCountry::MayEnterProvince and
// CKVCountry::HasNationalClaimOn) for callers holding the objects; false
// for a null country or province.
bool MayEnterProvince(const CKVCountry* country, const CProvince* province);
bool HasNationalClaimOn(const CProvince* province, const CKVCountry* country);
// The province's city has a fortress whose controller is at war with the
// country.
bool HasHostileFortress(const CProvince* province, const CKVCountry* country);
