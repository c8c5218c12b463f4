// A province's block of scenario and save files: only what differs from
// the province database, plus what the database does not hold.
#pragma once

class CLSList;
class CProvince;
class ParseContext;

// The block after its `id` entry, up to and including its "}". 0, or -2 at
// an unexpected key or the end of the file. Unknown names are reported and
// keep the field.
int ReadProvinceBlock(ParseContext* context, CProvince& province);
// The block, `id` first.
CLSList* WriteProvinceBlock(CProvince& province);
// True when the block would hold nothing but the `id` entry (a province
// the game has not changed): a save writes it without building the block.
bool ProvinceBlockHoldsOnlyItsId(CProvince& province);
