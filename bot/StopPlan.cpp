/*
 * Turns what is known about a stopped car into an ordered list of taps that prove its violations
 * within the checks left, and then settles the outcome. A view read from JSON feeds Make, which
 * sorts the hidden violations by where they are claimed and spends one running budget on them,
 * cheapest places first. Each step carries the control to tap, so the plan can be carried out
 * without consulting the violations again. ShouldSearch and Choose work from a view's proven
 * violations, so they give useful answers once claims have been made. Nothing is kept between
 * calls; the caller supplies fine facts through a lookup.
 */
#include "bot/StopPlan.h"

#include <algorithm>
#include <map>
#include <set>

namespace bot {

namespace {

// ClaimControl appends a bare field name to these prefixes, so each one must keep its closing
// slash.
const std::string kStopPlanRegistration = "Pages/Documents/Blocks/Registration/Body/";
const std::string kStopPlanTaxi = "Pages/Documents/Blocks/TaxiLicence/Body/";
const std::string kStopPlanCargo = "Pages/Documents/Blocks/CargoDocs/Body/";
const std::string kStopPlanInsurance = "Pages/Insurance/Insurance/Body/";
const std::string kStopPlanRecord = "Pages/Database/Database/Record/";
const std::string kStopPlanPermit = "LicenceHolder/Cards/Permit/Yes/";

// Where a violation is claimed.
enum class StopPlace { Licence, Picture, Documents, Taxi, Cargo, Permit, Insurance, Breath, Database, None };

// Has to stay in step with ClaimControl: an id placed here without a control there would yield a
// claim with an empty path. The only such ids are 21, 40, 56, 60 and 69, and claims skips exactly
// those.
StopPlace PlaceOf(int id) {
    switch (id) {
        case 1:
        case 2:
        case 3:
        case 15:
        case 16:
        case 17:
            return StopPlace::Licence;
        case 42:
        case 55:
            return StopPlace::Picture;
        case 4:
        case 5:
        case 6:
        case 7:
            return StopPlace::Documents;
        case 56:
        case 57:
        case 58:
        case 59:
        case 65:
            return StopPlace::Taxi;
        case 60:
        case 61:
        case 62:
        case 63:
        case 64:
            return StopPlace::Cargo;
        case 66:
        case 67:
        case 68:
        case 69:
            return StopPlace::Permit;
        case 40:
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
            return StopPlace::Insurance;
        case 21:
            return StopPlace::Breath;
        case 18:
        case 19:
        case 20:
        case 43:
            return StopPlace::Database;
        default:
            return StopPlace::None;
    }
}

// The ids a tab's own selection or a block switch claims without a tap on a field.
bool ClaimedBySelection(int id) {
    return id == 40 || id == 21 || id == 56 || id == 60;
}

}  // namespace

// A closed window leaves every other field at its default. A missing key also falls back, but a
// key holding an incompatible type makes the JSON library throw. The fallback of -1 for the tab
// matches no real tab, so Make then treats the documents as a tab still to be opened.
StopView StopView::FromJson(const nlohmann::ordered_json& s) {
    StopView v;
    v.open = s.value("open", false);
    if (!v.open) return v;
    v.carId = s.value("carId", 0);
    v.kind = s.value("kind", 0);
    v.foreign = s.value("foreign", false);
    v.taxi = s.value("taxi", false);
    v.cargo = s.value("cargo", false);
    v.checksLeft = s.value("checksLeft", 0);
    v.proven = s.value("proven", std::vector<int>{});
    v.visible = s.value("visible", std::vector<int>{});
    v.hidden = s.value("hidden", std::vector<int>{});
    v.fineTotal = s.value("fineTotal", 0);
    v.currentTab = s.value("currentTab", -1);
    v.cards = s.value("cards", std::vector<std::string>{});
    v.driverSays = s.value("driverSays", std::string());
    return v;
}

bool StopView::Proven(int id) const {
    return std::find(proven.begin(), proven.end(), id) != proven.end();
}

bool StopView::ShowsCard(const std::string& card) const {
    return std::find(cards.begin(), cards.end(), card) != cards.end();
}

const char* VerdictName(Verdict v) {
    switch (v) {
        case Verdict::Fine:
            return "fine";
        case Verdict::Arrest:
            return "arrest";
        default:
            return "release";
    }
}

const char* VerdictControl(Verdict v) {
    switch (v) {
        case Verdict::Fine:
            return "Fine";
        case Verdict::Arrest:
            return "Arrest";
        default:
            return "Release";
    }
}

// Gives an empty string for an id without a field of its own. Only the licence fields depend on
// `foreign`, which is why their prefix is built on each call while the maps are built once.
std::string StopPlan::ClaimControl(int id, bool foreign) {
    const std::string licence =
        foreign ? "LicenceHolder/Cards/ForeignLicence/" : "LicenceHolder/Cards/Licence/";
    static const std::map<int, std::string> kFields = {{1, "Sex"},   {2, "Valid"},   {3, "Categories"},
                                                       {15, "Name"}, {16, "Number"}, {17, "Photo"}};
    if (auto f = kFields.find(id); f != kFields.end()) return licence + f->second;
    static const std::map<int, std::string> kControls = {
        {42, "CarPicture"},
        {55, "Helmet"},
        {4, kStopPlanRegistration + "Plate"},
        {5, kStopPlanRegistration + "Colour"},
        {6, kStopPlanRegistration + "Stamp"},
        {7, kStopPlanRegistration + "Owner"},
        {57, kStopPlanTaxi + "Valid"},
        {58, kStopPlanTaxi + "Photo"},
        {59, kStopPlanTaxi + "PlateBox/Plate"},
        {65, kStopPlanTaxi + "Holder"},
        {61, kStopPlanCargo + "Valid"},
        {62, kStopPlanCargo + "Plate"},
        {63, kStopPlanCargo + "Owner"},
        {64, kStopPlanCargo + "Stamp"},
        {66, kStopPlanPermit + "PlateBox/Plate"},
        {67, kStopPlanPermit + "Stamp"},
        {68, kStopPlanPermit + "Date"},
        {8, kStopPlanInsurance + "Model"},
        {9, kStopPlanInsurance + "Plate"},
        {10, kStopPlanInsurance + "Year"},
        {11, kStopPlanInsurance + "Vin"},
        {12, kStopPlanInsurance + "Owner"},
        {13, kStopPlanInsurance + "Stamp"},
        {14, kStopPlanInsurance + "Valid"},
        {18, kStopPlanRecord + "Plate"},
        {19, kStopPlanRecord + "Colour"},
        {20, kStopPlanRecord + "Unpaid"},
        {43, kStopPlanRecord + "Status"},
    };
    auto c = kControls.find(id);
    return c == kControls.end() ? "" : c->second;
}

// `notices` must hold a callable, and `facts` is asked about proven and hidden ids alike. The
// order of the blocks below matters, because they all draw on the same budget and earlier ones can
// use it up.
std::vector<StopAction> StopPlan::Make(const StopView& start, const FineLookup& facts,
                                       const std::function<bool(int)>& notices, bool slip) {
    // What is left to prove: one violation per type, the first of each type in the car's order.
    std::set<int> provenTypes;
    for (int id : start.proven) provenTypes.insert(facts(id).type);
    std::map<StopPlace, std::vector<int>> pending;
    std::set<int> plannedTypes;
    const bool licenceShown = start.ShowsCard("driverLicense") || start.ShowsCard("driverLicenseForeign");
    for (int id : start.hidden) {
        const FineFacts f = facts(id);
        if (start.Proven(id) || provenTypes.count(f.type) || plannedTypes.count(f.type)) continue;
        StopPlace place = PlaceOf(id);
        if (place == StopPlace::None || (place == StopPlace::Licence && !licenceShown)) continue;
        if (id == 69 && !start.foreign) continue;
        // Asked last, so only about violations that could really be claimed.
        if (!notices(id)) continue;
        // The type is marked only after all the filters pass. If the first violation of a type is
        // unreachable or unnoticed, a later one of the same type can still take its place.
        plannedTypes.insert(f.type);
        pending[place].push_back(id);
    }

    std::vector<StopAction> plan;
    int budget = start.checksLeft;
    auto claims = [&](StopPlace place) {
        for (int id : pending[place]) {
            if (ClaimedBySelection(id) || id == 69) continue;
            // Whatever does not fit the budget is dropped, in the car's order: with 2 checks and
            // ids 4, 5 and 6 pending, 4 and 5 are claimed.
            if (budget < 1) return;
            plan.push_back({StopStep::Claim, id, ClaimControl(id, start.foreign)});
            --budget;
        }
    };
    auto has = [&](StopPlace place, int id) {
        const auto& ids = pending[place];
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };

    // Free to reach: the licence card and the car picture, then the documents tab the window
    // opens on.
    claims(StopPlace::Licence);
    claims(StopPlace::Picture);
    const bool onDocuments = start.currentTab == 1;
    if (onDocuments) {
        claims(StopPlace::Documents);
        // Needs two checks so that one remains for a real claim. The search goes through `hidden`
        // rather than `pending`, so a violation that went unnoticed is not mistaken for a field in
        // order.
        if (slip && budget >= 2) {
            // A claim on a registration field that is in order.
            for (int id : {7, 5, 6, 4})
                if (std::find(start.hidden.begin(), start.hidden.end(), id) == start.hidden.end()) {
                    plan.push_back({StopStep::Claim, id, ClaimControl(id, start.foreign), -1, true});
                    --budget;
                    break;
                }
        }
        // The taxi licence and cargo papers lie behind the registration document.
        for (auto [place, missing, control] :
             {std::tuple{StopPlace::Taxi, 56, "Pages/Documents/DocSwitches/Taxi"},
              std::tuple{StopPlace::Cargo, 60, "Pages/Documents/DocSwitches/Cargo"}}) {
            if (pending[place].empty() || budget < 1) continue;
            // When the missing paper is itself the violation, the switch spends the check and no
            // field behind it is claimed. Otherwise the switch is free: with 1 check left and 58
            // pending, the switch and the claim on 58 both fit.
            const bool claimsItself = has(place, missing);
            plan.push_back({StopStep::Switch, claimsItself ? missing : 0, control});
            if (claimsItself)
                --budget;
            else
                claims(place);
        }
    }
    // The foreign permit: turning the licence over costs nothing and claims 69 itself.
    if (start.foreign && (!pending[StopPlace::Permit].empty())) {
        plan.push_back({StopStep::TurnOver, has(StopPlace::Permit, 69) ? 69 : 0,
                        "LicenceHolder/Cards/ForeignLicence/TurnOver"});
        // With 69 pending the card's other fields are left alone. Without it they are claimed as
        // usual, and none are added if the budget is already empty.
        if (!has(StopPlace::Permit, 69)) claims(StopPlace::Permit);
    }

    // The other tabs, the richest fines per check first; each selection costs a check.
    struct TabChoice {
        int tab;
        StopPlace place;
        // Cost starts at 1 for the selection and grows by 1 for each violation.
        int value = 0, cost = 1;
    };
    std::vector<TabChoice> tabs;
    for (auto [tab, place] : {std::pair{0, StopPlace::Insurance}, std::pair{2, StopPlace::Breath},
                              std::pair{3, StopPlace::Database}, std::pair{1, StopPlace::Documents}}) {
        if (tab == 1 && onDocuments) continue;
        if (pending[place].empty()) continue;
        TabChoice c{tab, place};
        for (int id : pending[place]) {
            c.value += facts(id).cost;
            c.cost += 1;
        }
        tabs.push_back(c);
    }
    // Compares value per check by cross-multiplying, which avoids integer division. Fines of 100
    // and 50 cost 3 checks, a single 120 costs 2: 120 * 3 = 360 beats 150 * 2 = 300, so the single
    // one goes first. Ties keep the order of the list above.
    std::stable_sort(tabs.begin(), tabs.end(), [](const TabChoice& a, const TabChoice& b) {
        return a.value * b.cost > b.value * a.cost;
    });
    for (const TabChoice& c : tabs) {
        if (budget < 2) break;  // the selection and at least one claim
        plan.push_back({StopStep::Tab, 0, "Tab" + std::to_string(c.tab), c.tab});
        --budget;
        // 40 and 21 use a check beyond the selection's own, and claims skips them, so it is taken
        // here. With 3 checks and 40 and 8 pending, 1 is left for 8.
        if (c.tab == 0 && has(c.place, 40)) --budget;
        if (c.tab == 2 && has(c.place, 21)) --budget;
        // The wait must come before the claims, which tap fields of that same record.
        if (c.tab == 3) plan.push_back({StopStep::WaitRecord, 0, kStopPlanRecord + "Name"});
        claims(c.place);
    }
    return plan;
}

// Without a quest that counts searches, one is worthwhile only if it can prove a type not yet
// proven. Either way it takes a proven violation and a check in hand.
bool StopPlan::ShouldSearch(const StopView& now, const FineLookup& facts, bool questCountsSearches) {
    if (now.proven.empty() || now.checksLeft < 1) return false;
    if (questCountsSearches) return true;
    std::set<int> provenTypes;
    for (int id : now.proven) provenTypes.insert(facts(id).type);
    for (int id : now.hidden) {
        FineFacts f = facts(id);
        if (f.search && !now.Proven(id) && !provenTypes.count(f.type)) return true;
    }
    return false;
}

// One proven violation that calls for arrest outweighs any fine. With no arrest and a total of
// zero the driver is released, even if something was proven.
Verdict StopPlan::Choose(const StopView& now, const FineLookup& facts) {
    for (int id : now.proven)
        if (facts(id).arrest) return Verdict::Arrest;
    return now.fineTotal > 0 ? Verdict::Fine : Verdict::Release;
}

}  // namespace bot
