#pragma once

#include "costtable/access_code.h"
#include "costtable/cost_table_file.h"
#include "base/locations.h"

namespace costtable {

// The two files a program works with: the cost table and the access code
// setting. Made once when the program starts and handed to its windows.
struct Files {
    CostTableFile costTable;
    AccessCodeSetting accessCode;

    // Where the programs keep them for the user who runs them, with the
    // office's defaults beside them.
    static Files at(const base::Locations& places)
    {
        return {CostTableFile(places.costTable(), places.officeFolders),
                AccessCodeSetting(places.accessCode(), places.officeFolders)};
    }
};

} // namespace costtable
