// Resetting the progress to a new career and returning to the profile screen.
#include "career/Adonis.h"

#include "career/PlayerData.h"
#include "data/DataManager.h"
#include "data/MetricsTypes.h"
#include "foundation/Global.h"
#include "foundation/SceneLoader.h"
#include "platform/reflection.h"

// Chains two delayed steps, first rewriting the stored progress and then loading another scene,
// with no input awaited in between.
void Adonis::Start() {
    PerformWithDelay(2, [this] { ResetProgress(); });
}

void Adonis::ResetProgress() {
    DataManager& metrics = *G::O->Metrics;
    for (const DataVariableInitializer& declared : metrics.dataVariablesDeclaration) {
        metrics.SetVariable(declared.name, declared.number);
        metrics.SetVariable(declared.name, declared.text);
    }
    metrics.DeleteTableData(metrics.GetTableData<MetricsTypes::police_cars>());
    metrics.DeleteTableData(metrics.GetTableData<MetricsTypes::stats>());
    // GameStart comes after the defaults are written and both tables are emptied, so nothing it
    // sets up is overwritten by the loop above.
    G::O->PlayerData->GameStart();
    PerformWithDelay(1, [] { G::O->SceneLoader->Load("Profile"); });
}

RW_COMPONENT(Adonis) {
    r.Base<MegaBehavior>();
}
