// One-shot importer: seeds the progress database "metrics.bytes" from an older installation's
// "data.db" when the game has none yet, then opens the scene "Main".
#pragma once

#include <string>
#include <vector>

#include "data/DataBehaviour.h"

class DatabaseImporter : public DataServiceBase {
public:
    void Start() override;
    // The log lines and the copy, without the scene change.
    void Import();

    // The candidates after "<persistent data>/data.db", in order.
    std::vector<std::string> OtherCandidates() const;
    static std::string ApplicationDataPath();
};
