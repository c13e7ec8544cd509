// The stop window: how every violation of the catalogue becomes proven, what claims cost, the
// check budget and the no-checks window, the search, and the papers' true and false data.
#include <gtest/gtest.h>

#include <set>

#include "data/DictTypes.h"
#include "data/L10nTypes.h"
#include "data/LocalizationManager.h"
#include "foundation/Settings.h"
#include "inspection/CarDocsController.h"
#include "inspection/DriverLicenseController.h"
#include "inspection/NoMoreChecks.h"
#include "platform/animation/animator.h"
#include "platform/console.h"
#include "platform/device.h"
#include "platform/input/input.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/button.h"
#include "services/AdsAgent.h"
#include "tests/inspection/stop_fixture.h"
#include "ui/BlocksLinker.h"
#include "ui/ObjectSwapper.h"
#include "platform/ui/rect_transform.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "traffic/CarController.h"

namespace stoptest {
namespace {

// The texts of every phrase of `type` in the language in use.
std::set<std::string> PhrasesOf(int type) {
    // A set of all the texts, because a test can only ask whether the bubble holds one phrase of
    // the right type, not which one. The id of a phrase row is also the key of its text in the
    // language table.
    std::set<std::string> out;
    for (const auto& row : G::O->Dictionary->GetTableData<DictTypes::driver_phrase>())
        if (row->type == type) out.insert(G::O->L10n->GetText<L10nTypes::driver_phrase>(row->id));
    return out;
}

// Prices come from the shipped table, so these tests follow a change of price. The id must exist
// there, as the row is used without a check.
int CostOf(int id) {
    return G::O->Dictionary->GetRowData<DictTypes::fines>(id)->cost;
}

// A violation proven by a claim on one field of one paper.
struct ClaimCase {
    // Used twice: as the violation the zone must claim, and as the one hidden issue given to the
    // car.
    int id;
    int car;
    const char* zone;  // below the window's panel
    // Puts a foreign driver in the window, for the permit and the foreign licence.
    bool foreign = false;
};

// Some violations appear with two zones, because a mismatch between two entries can be claimed
// from more than one place: 15, 16 and 17 from the database or from the licence, and 9 from the
// policy's plate or its number. Violation 1 is listed for the ordinary and for the foreign
// licence.
const ClaimCase kClaimCases[] = {
    {1, kSedan, "LicenceHolder/Cards/Licence/Sex"},
    {2, kSedan, "LicenceHolder/Cards/Licence/Valid"},
    {3, kSedan, "LicenceHolder/Cards/Licence/Categories"},
    {4, kSedan, "Pages/Documents/Blocks/Registration/Body/Plate"},
    {5, kSedan, "Pages/Documents/Blocks/Registration/Body/Colour"},
    {6, kSedan, "Pages/Documents/Blocks/Registration/Body/Stamp"},
    {7, kSedan, "Pages/Documents/Blocks/Registration/Body/Owner"},
    {8, kSedan, "Pages/Insurance/Insurance/Body/Model"},
    {9, kSedan, "Pages/Insurance/Insurance/Body/Plate"},
    {9, kSedan, "Pages/Insurance/Insurance/Body/Number"},
    {10, kSedan, "Pages/Insurance/Insurance/Body/Year"},
    {11, kSedan, "Pages/Insurance/Insurance/Body/Vin"},
    {12, kSedan, "Pages/Insurance/Insurance/Body/Owner"},
    {13, kSedan, "Pages/Insurance/Insurance/Body/Stamp"},
    {14, kSedan, "Pages/Insurance/Insurance/Body/Valid"},
    {15, kSedan, "Pages/Database/Database/Record/Name"},
    {15, kSedan, "LicenceHolder/Cards/Licence/Name"},
    {16, kSedan, "Pages/Database/Database/Record/Number"},
    {16, kSedan, "LicenceHolder/Cards/Licence/Number"},
    {17, kSedan, "Pages/Database/Database/Record/Photo"},
    {17, kSedan, "LicenceHolder/Cards/Licence/Photo"},
    {18, kSedan, "Pages/Database/Database/Record/Plate"},
    {19, kSedan, "Pages/Database/Database/Record/Colour"},
    {20, kSedan, "Pages/Database/Database/Record/Unpaid"},
    {42, kSedan, "CarPicture"},
    {43, kSedan, "Pages/Database/Database/Record/Status"},
    {55, kMotorbike, "Helmet"},
    {57, kTaxi, "Pages/Documents/Blocks/TaxiLicence/Body/Valid"},
    {58, kTaxi, "Pages/Documents/Blocks/TaxiLicence/Body/Photo"},
    {59, kTaxi, "Pages/Documents/Blocks/TaxiLicence/Body/PlateBox/Plate"},
    {65, kTaxi, "Pages/Documents/Blocks/TaxiLicence/Body/Holder"},
    {61, kTruck, "Pages/Documents/Blocks/CargoDocs/Body/Valid"},
    {62, kTruck, "Pages/Documents/Blocks/CargoDocs/Body/Plate"},
    {63, kTruck, "Pages/Documents/Blocks/CargoDocs/Body/Owner"},
    {64, kTruck, "Pages/Documents/Blocks/CargoDocs/Body/Stamp"},
    {66, kSedan, "LicenceHolder/Cards/Permit/Yes/PlateBox/Plate", true},
    {67, kSedan, "LicenceHolder/Cards/Permit/Yes/Stamp", true},
    {68, kSedan, "LicenceHolder/Cards/Permit/Yes/Date", true},
    {1, kSedan, "LicenceHolder/Cards/ForeignLicence/Sex", true},
};

// Each row runs the same claim twice in one window, first on a car without the violation and then
// on the same car with it, so the only difference between the two answers is the issue itself.
// Phrases of type 5 are the driver's denials.
TEST_F(StopTest, EveryClaimableViolationIsProvenByItsFieldAndAWrongClaimIsAnsweredByTheDriver) {
    const std::set<std::string> denials = PhrasesOf(5);
    ASSERT_FALSE(denials.empty());
    for (const ClaimCase& c : kClaimCases) {
        SCOPED_TRACE(std::to_string(c.id) + " at " + c.zone);
        CarStopPopup& w = Open(c.car);
        // The generator may have drawn another kind of driver, or one with no licence. Both are
        // overridden here, before GiveIssues fills the papers again, because claims that compare
        // with a missing licence cost nothing and would upset the count of checks below.
        w.carFullData.driverData.isForeign = c.foreign;
        if (w.license) w.license->SetActive(true);
        if (w.noLicense) w.noLicense->SetActive(false);
        FineCheckZone* zone = Zone(w, c.zone);
        ASSERT_NE(zone, nullptr);
        // Catches a zone wired to the wrong violation before its claim is tried.
        EXPECT_EQ(zone->fineID, c.id);

        // A car without the violation: the claim costs a check, adds nothing, the driver denies.
        GiveIssues(w, {});
        // Ten checks keep both claims away from the window that opens when none are left. The
        // wrong claim leaves nine and the right one eight.
        int checks = w.checksNumber = 10;
        zone->CheckForFine();
        EXPECT_FALSE(Proven(w, c.id));
        EXPECT_EQ(w.checksNumber, checks - 1);
        EXPECT_TRUE(denials.count(w.dialogBubble->text)) << w.dialogBubble->text;

        // With it: proven, a check spent, the fine in the list and in the total.
        GiveIssues(w, {c.id});
        checks = w.checksNumber;
        // Violation 31 and whatever the opening proved may already be in the sum, so only the
        // increase is compared.
        const int total = w.finesSumValue;
        zone->CheckForFine();
        EXPECT_TRUE(Proven(w, c.id));
        EXPECT_EQ(w.checksNumber, checks - 1);
        EXPECT_EQ(w.finesSumValue, total + CostOf(c.id));
        // The window takes time to close. Seventy frames, a little over a second, let it go before
        // the next row opens its own.
        w.Hide();
        coretest::RunFrames(70);
    }
}

TEST_F(StopTest, RoadViolationsAreProvenWhenTheCarIsStoppedAndTheDriverSpeaksOfTheDearestOne) {
    CarStopPopup& w = Open(kSedan, {34, 29, 38});
    for (int id : {34, 29, 38}) EXPECT_TRUE(Proven(w, id)) << id;
    EXPECT_FALSE(profile->stopPenalty);
    // The generated car may lack papers of its own, and the opening proves 41 and 44 by itself
    // when they are present. Their prices are therefore added only if they were proven.
    EXPECT_EQ(w.finesSumValue, CostOf(34) + CostOf(29) + CostOf(38) +
                                   (Proven(w, 41) ? CostOf(41) : 0) + (Proven(w, 44) ? CostOf(44) : 0));
}

TEST_F(StopTest, ACarStoppedForNothingGreetsWithItsOwnPhraseAndIsPenalised) {
    // Called directly and not through Open, which runs a frame. The licence claim made in that
    // frame could replace the greeting in the bubble before it is read.
    G::O->popupGUI->ShowCarStopPopup({}, {}, kSedan, 100, false);
    CarStopPopup* w = Window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(PhrasesOf(25).count(w->dialogBubble->text)) << w->dialogBubble->text;
    EXPECT_TRUE(profile->stopPenalty);
}

TEST_F(StopTest, AViolationOnTheCarsStopListIsDroppedSoItsOnlyVisibleOneCountsAsNone) {
    // A seed whose generated car has no insurance policy: the policy's details are on its stop list.
    int seed = 0;
    // Tries the seeds from 1 to 499 and keeps the first whose car has 9 on its stop list. A result
    // of 0 means that none was found, and the test stops there.
    for (int s = 1; s < 500 && !seed; ++s) {
        engine::Random::InitState(static_cast<uint64_t>(s));
        const auto stopList = G::O->Hephaestus->GenerateCarData(kSedan, 100, 1).vehicleData.issuesStopList;
        if (std::find(stopList.begin(), stopList.end(), 9) != stopList.end()) seed = s;
    }
    ASSERT_NE(seed, 0);
    // The same seed is set again so that the popup generates the car just found. This holds only
    // while the popup's first random draws are those of the same generator call, so a draw added
    // before it would break the test.
    engine::Random::InitState(static_cast<uint64_t>(seed));
    // Violation 9 is passed both as visible and as hidden, since it has to be dropped from both
    // lists.
    G::O->popupGUI->ShowCarStopPopup({9}, {9}, kSedan, 100, false);
    CarStopPopup* w = Window();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(Proven(*w, 9));
    EXPECT_FALSE(std::count(w->carFullData.vehicleData.allIssues.begin(), w->carFullData.vehicleData.allIssues.end(), 9));
    // Once 9 is dropped no visible violation is left, and the stop is penalised like one made for
    // nothing.
    EXPECT_TRUE(profile->stopPenalty);
}

// The automatic claims: made for the player when a paper is looked at.
TEST_F(StopTest, AutomaticClaimsProveTheirViolationOnce) {
    struct Case {
        int id, car;
        // What the player does to look at the paper. It is empty where opening the window is
        // enough.
        std::function<void(CarStopPopup&)> look;
    };
    const Case cases[] = {
        {44, kSedan, [](CarStopPopup&) {}},  // made when the window starts
        {41, kSedan, [](CarStopPopup&) {}},  // the documents tab, opened at the start
        {40, kSedan, [](CarStopPopup& w) { w.onTabSelectClick(0); }},
        {21, kSedan, [](CarStopPopup& w) {
             w.onTabSelectClick(2);
             coretest::RunFrames(90);  // the tester shows its reading after a second
         }},
        {56, kTaxi, [](CarStopPopup& w) { w.objectSwapper->AnimateTaxi(); }},
        {60, kTruck, [](CarStopPopup& w) { w.objectSwapper->AnimateCargo(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The issue is passed to the opening and not given afterwards, because 44 and 41 are
        // claimed during the first frame and a later change would miss it.
        CarStopPopup& w = Open(c.car, {31}, {c.id});
        // Looking twice is the point of the test: the second look at the same paper must not add
        // the violation to the proven list again.
        c.look(w);
        c.look(w);
        EXPECT_TRUE(Proven(w, c.id));
        const auto& known = w.carFullData.vehicleData.knownIssues;
        EXPECT_EQ(std::count(known.begin(), known.end(), c.id), 1);
        w.Hide();
        coretest::RunFrames(70);
    }
}

TEST_F(StopTest, TurningTheForeignLicenceOverIsFreeAndShowsAMissingPermit) {
    CarStopPopup& w = Open(kSedan);
    // The driver is made foreign first and the papers are filled afterwards, so that the permit
    // side is laid out for violation 69.
    w.carFullData.driverData.isForeign = true;
    GiveIssues(w, {69});
    // Puts the foreign licence on show whatever driver was generated, as the turn starts from that
    // card.
    w.driverLicenseAnimator->Play("ShowForeignLicense");
    coretest::RunFrames(2);
    const int checks = w.checksNumber;
    // The turn is animated. Half a second of frames lets it reach the permit side, where the
    // missing permit is claimed without spending a check.
    w.ToggleForeignLicense();
    coretest::RunFrames(30);
    EXPECT_TRUE(Proven(w, 69));
    EXPECT_EQ(w.checksNumber, checks);
    // The two sides swap, so exactly one of them is active after the turn.
    EXPECT_TRUE(w.driverPermissionForeign->gameObject()->activeSelf());
    EXPECT_FALSE(w.driverLicenseForeign->gameObject()->activeSelf());
    EXPECT_TRUE(w.driverPermissionForeign->noPermissionOn[0]->activeSelf());
}

TEST_F(StopTest, TheFirstTabIsFreeAndEveryLaterOneCostsACheck) {
    CarStopPopup& w = Open(kSedan, {31}, {});
    // Clears the car, so that no generated issue takes part in the tab change that follows.
    GiveIssues(w, {});
    // The start made the licence claim (one check) and opened the documents tab for nothing.
    EXPECT_EQ(w.checksNumber, profile->newLevelData->driver_check_number - 1);
    EXPECT_FALSE(w.isFirstTab);
    EXPECT_EQ(w.currentTab, 1);
    const int checks = w.checksNumber;
    // Tab 3 is the database. With ten checks at this level, for instance, nine are left after the
    // opening and eight after this change.
    w.onTabSelectClick(3);
    EXPECT_EQ(w.checksNumber, checks - 1);
    EXPECT_TRUE(w.tabPDA->activeSelf());
    EXPECT_FALSE(w.tabDocuments->activeSelf());
}

TEST_F(StopTest, ACheckOfAProvenTypeCostsACheckAndReplaysTheEarlierItem) {
    CarStopPopup& w = Open(kSedan, {31});
    GiveIssues(w, {4, 5});  // one type: the registration document's plate and colour
    // Proves the type through the plate. The check count and the sum are read only afterwards, so
    // they measure the second claim alone.
    w.dataCheck(4);
    const int checks = w.checksNumber;
    const int total = w.finesSumValue;
    // The answer is 1 although 5 itself is not added: the type is already proven, so the player
    // loses a check and gets no second fine for the same paper.
    EXPECT_EQ(w.dataCheck(5), 1);
    EXPECT_EQ(w.checksNumber, checks - 1);
    EXPECT_EQ(w.finesSumValue, total);
    EXPECT_FALSE(Proven(w, 5));
}

TEST_F(StopTest, ClaimsThatCompareWithTheLicenceCostNothingWithoutOne) {
    // Violation 44 is handed to the opening, which hides the licence and shows its absence. The
    // count of checks is read after the opening has made its own claim.
    CarStopPopup& w = Open(kSedan, {31}, {44});
    EXPECT_FALSE(w.license->activeSelf());
    EXPECT_TRUE(w.noLicense->activeSelf());
    const int checks = w.checksNumber;
    // An answer of 0 means that the claim was not made at all, as there is no licence to compare
    // with. That is why no check is spent.
    for (int id : {7, 12, 15, 16, 17}) EXPECT_EQ(w.dataCheck(id), 0) << id;
    EXPECT_EQ(w.checksNumber, checks);
}

TEST_F(StopTest, WithNoChecksLeftClaimsAnswerMinusOneAndTheNoChecksWindowOffersAVideoOnce) {
    CarStopPopup& w = Open(kSedan);
    GiveIssues(w, {4});
    // The car does have violation 4, so the refusal below can only come from the empty budget.
    w.checksNumber = 0;
    EXPECT_EQ(w.dataCheck(4), -1);
    EXPECT_FALSE(Proven(w, 4));
    const int tab = w.currentTab;
    // A tab costs a check too, so with none left the change is refused and the current tab stays.
    w.onTabSelectClick(3);
    EXPECT_EQ(w.currentTab, tab);
    coretest::RunFrames(1);
    auto windows = engine::World::Current().FindObjectsOfType<NoMoreChecks>();
    ASSERT_FALSE(windows.empty());
    NoMoreChecks* offer = windows.front();
    // The name tells the two windows apart: this one offers a video, and the plain one checked at
    // the end does not.
    EXPECT_EQ(offer->gameObject()->name, "NoMoreChecksAds");
    // The offer must know the stop window it belongs to, because the checks it earns are added
    // there.
    EXPECT_EQ(offer->carStopPopup.Get(), &w);

    // A closed video gives nothing; one watched to its end gives the advertised checks once.
    offer->onButtonAds();
    // The offer counts as used from the moment the video is asked for, before it is known whether
    // it will be watched to its end.
    EXPECT_TRUE(w.adsChecksUsed);
    // A closed video pays nothing but does not end the wait: the finish event that comes after it
    // is still paid.
    G::O->AdsAgent->OnAdsEvent.Invoke(AdsStatus::RewardVideoClosed);
    EXPECT_EQ(w.checksNumber, 0);
    G::O->AdsAgent->OnAdsEvent.Invoke(AdsStatus::RewardVideoFinished);
    // The second finish event must pay nothing. As the count stood at 0, a double payment would
    // show as twice the advertised number.
    G::O->AdsAgent->OnAdsEvent.Invoke(AdsStatus::RewardVideoFinished);
    EXPECT_EQ(w.checksNumber, G::O->Settings->ads.checksForAds);
    // The earned checks work like ordinary ones, and the claim refused at the start now succeeds.
    EXPECT_EQ(w.dataCheck(4), 1);

    // Used up again: the window without the offer.
    coretest::RunFrames(90);
    w.checksNumber = 0;
    w.dataCheck(4);
    coretest::RunFrames(1);
    bool plain = false;
    // A window that is being closed can still be found, so only a living one with the plain name
    // counts.
    for (NoMoreChecks* n : engine::World::Current().FindObjectsOfType<NoMoreChecks>())
        if (n->IsAlive() && n->gameObject()->name == "NoMoreChecks") plain = true;
    EXPECT_TRUE(plain);
}

TEST_F(StopTest, ASearchProvesWhatOnlyASearchFindsAndIsPenalisedWithoutGrounds) {
    struct Case {
        std::vector<int> visible;
        bool penalty;
    };
    for (const Case& c : {Case{{31}, false}, Case{{}, true}}) {
        SCOPED_TRACE(c.penalty);
        CarStopPopup& w = Open(kSedan, c.visible);
        // Violation 45 is found only by a search, while 4 is a fault in the papers. The scan must
        // prove the first and leave the second to the player.
        GiveIssues(w, {45, 4});
        // The grounds for a search are the violations proven so far. Resetting the list removes
        // what the opening may have proven, which could otherwise give grounds to the row that
        // must have none.
        w.carFullData.vehicleData.knownIssues = c.visible;
        const int checks = w.checksNumber;
        w.onSearchButton();
        EXPECT_TRUE(profile->isSearch);
        // The button goes dead as soon as it is pressed, so a second press cannot start another
        // scan while this one runs.
        EXPECT_FALSE(w.searchButton->GetComponent<engine::Button>()->interactable);
        // Sixty frames make a second, and five more let the scan end and book its finds.
        coretest::RunFrames(static_cast<int>(CarStopPopup::kSearchSeconds * 60) + 5);
        EXPECT_TRUE(Proven(w, 45));
        EXPECT_FALSE(Proven(w, 4));
        // The whole search costs one check, however much it finds.
        EXPECT_EQ(w.checksNumber, checks - 1);
        EXPECT_EQ(profile->searchPenalty, c.penalty);
        w.Hide();
        coretest::RunFrames(70);
    }
}

// Each field is read twice from one car: with no issues it must equal the car's real data, and
// with its violation it must differ. What the false value looks like is not tested, only that it
// never equals the true one.
TEST_F(StopTest, ThePapersShowTheTruthExceptWhereAHiddenIssueFalsifiesAField) {
    struct Case {
        int id, car;
        const char* field;
        // A function and not a text, because the car is generated anew for each row and its data
        // is known only after the window opens.
        std::function<std::string(const CarFullData&)> truth;
    };
    auto plate = [](const CarFullData& c) { return c.vehicleData.plateNumber; };
    // The papers print the given name before the surname, and the comparison depends on that
    // order.
    auto owner = [](const CarFullData& c) {
        return c.driverData.driverDictData.name + " " + c.driverData.driverDictData.surname;
    };
    const Case cases[] = {
        {4, kSedan, "Pages/Documents/Blocks/Registration/Body/Plate", plate},
        {7, kSedan, "Pages/Documents/Blocks/Registration/Body/Owner", owner},
        {9, kSedan, "Pages/Insurance/Insurance/Body/Plate", plate},
        {11, kSedan, "Pages/Insurance/Insurance/Body/Vin", [](const CarFullData& c) { return c.vehicleData.vinNumber; }},
        {10, kSedan, "Pages/Insurance/Insurance/Body/Year",
         [](const CarFullData& c) { return std::to_string(c.vehicleData.carYear); }},
        {12, kSedan, "Pages/Insurance/Insurance/Body/Owner", owner},
        {16, kSedan, "Pages/Database/Database/Record/Number",
         [](const CarFullData& c) { return c.driverData.licenseNumber; }},
        {18, kSedan, "Pages/Database/Database/Record/Plate", plate},
        {62, kTruck, "Pages/Documents/Blocks/CargoDocs/Body/Plate", plate},
        {63, kTruck, "Pages/Documents/Blocks/CargoDocs/Body/Owner", owner},
        {65, kTaxi, "Pages/Documents/Blocks/TaxiLicence/Body/Holder", owner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CarStopPopup& w = Open(c.car);
        GiveIssues(w, {});
        EXPECT_EQ(Text(w, c.field), c.truth(w.carFullData));
        // Only the list of issues changes and the papers are filled again. The real data in
        // carFullData stays, so it can still serve as the truth.
        GiveIssues(w, {c.id});
        EXPECT_NE(Text(w, c.field), c.truth(w.carFullData));
        w.Hide();
        coretest::RunFrames(70);
    }
}

TEST_F(StopTest, TheInsurancePolicyShowsOneNumberTwiceAndTheLicenceTheVehiclesCategory) {
    CarStopPopup& w = Open(kSedan);
    // Run with true papers and with violation 9, which falsifies the policy's details. The two
    // printed numbers must agree even then, or the policy would betray itself without a
    // comparison.
    for (std::vector<int> issues : {std::vector<int>{}, std::vector<int>{9}}) {
        GiveIssues(w, issues);
        EXPECT_EQ(w.carInsurance->docNumber->text, w.carInsurance->docNumber2->text);
    }
    const auto& cats = w.driverLicense->licenseCategories;
    // One mark for each category, and the index of a mark is the category's number in the driver's
    // data, from 0 to 3. A mark is lit only if the driver holds that category.
    ASSERT_EQ(cats.size(), 4u);
    const auto& held = w.carFullData.driverData.licenseCategories;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cats[i]->activeSelf(), std::count(held.begin(), held.end(), i) > 0) << i;
}

TEST_F(StopTest, TheDatabaseLoadsFromFourToNineSecondsAfterTheStop) {
    CarStopPopup& w = Open(kSedan);
    w.onTabSelectClick(3);
    // The three readings fall at about 3, 7 and 10 seconds after the stop: before loading starts,
    // in the middle of it and after its end. They keep a second or more away from the limits of 4
    // and 9 seconds, so a few frames more or less do not matter.
    coretest::RunFrames(3 * 60);
    EXPECT_EQ(w.pda->pdaPercValue, 0);
    coretest::RunFrames(4 * 60);
    EXPECT_GT(w.pda->pdaPercValue, 0);
    EXPECT_LT(w.pda->pdaPercValue, 100);
    coretest::RunFrames(3 * 60);
    EXPECT_EQ(w.pda->pdaPercValue, 100);
    EXPECT_EQ(w.pda->pdaLoading->text, "100%");
    EXPECT_TRUE(w.pda->pdaRecord->activeSelf());
}

TEST_F(StopTest, TheConsoleAnswersTheOpenStopsState) {
    // With no stop window the command still answers, only with `open` false, so a script can ask
    // at any time.
    EXPECT_EQ(engine::Console::Execute("stop")["open"], false);
    CarStopPopup& w = Open(kTaxi, {31});
    const auto answer = engine::Console::Execute("stop");
    EXPECT_EQ(answer["ok"], true);
    EXPECT_EQ(answer["open"], true);
    EXPECT_EQ(answer["carId"], kTaxi);
    // The kind is the vehicle type from the tables, 4 for a taxi, and is separate from the car's
    // id.
    EXPECT_EQ(answer["kind"], 4);
    EXPECT_EQ(answer["taxi"], true);
    EXPECT_EQ(answer["checksLeft"], w.checksNumber);
    EXPECT_EQ(answer["currentTab"], 1);
    EXPECT_EQ(answer["visible"], engine::json::array({31}));
    // A word the command does not know is refused, even while a stop is open.
    EXPECT_EQ(engine::Console::Execute("stop now")["ok"], false);
}

// The car picture is a still copy of the car's model: nothing of the traffic car's driving,
// physics or sign comes with it, so it stays in front of its camera for the whole stop.
TEST_F(StopTest, TheCarPictureIsAStillModelInFrontOfItsCamera) {
    Open(kSedan);
    engine::GameObject* stage = engine::World::Current().Find("CarPictureStage");
    ASSERT_NE(stage, nullptr);
    // The order matters as well as the number, since the car is taken from the first place below.
    ASSERT_EQ(stage->transform()->children().size(), 3u);  // the car, its camera and its lamp
    engine::GameObject* car = stage->transform()->children()[0]->gameObject();
    // A driving controller or a collider left on the copy could move it out of the picture during
    // the stop.
    EXPECT_EQ(car->GetComponentInChildren<CarController>(), nullptr);
    EXPECT_EQ(car->GetComponentInChildren<engine::Collider>(), nullptr);
    ASSERT_FALSE(car->GetComponentsInChildren<engine::MeshRenderer>().empty());
    const engine::Vec3 before = car->transform()->position();
    // Two seconds of frames give leftover driving or physics time to show. The car may shift by
    // less than a thousandth of a unit.
    coretest::RunFrames(120);
    EXPECT_LT(engine::Distance(car->transform()->position(), before), 1e-3f);
    // The camera sees the whole body.
    auto* camera = stage->GetComponentInChildren<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    for (engine::MeshRenderer* r : car->GetComponentsInChildren<engine::MeshRenderer>()) {
        // Viewport coordinates run from 0 to 1 across the picture, and a positive z lies in front
        // of the camera. The test is made on the centre of each mesh's bounds.
        const engine::Vec3 seen = camera->WorldToViewportPoint(r->bounds().center);
        EXPECT_TRUE(seen.x > 0 && seen.x < 1 && seen.y > 0 && seen.y < 1 && seen.z > 0) << r->gameObject()->name;
    }
}

// A claim's banner frames the two entries it compared, in the banner's colour, while it shows.
TEST_F(StopTest, AClaimFramesTheFieldsItComparedUntilItsBannerGoes) {
    CarStopPopup& w = Open(kSedan);
    GiveIssues(w, {4});
    coretest::RunFrames(1);
    FineCheckZone* plate = Zone(w, "Pages/Documents/Blocks/Registration/Body/Plate");
    ASSERT_NE(plate, nullptr);
    // The claim goes through the zone, as a tap would, and the next frame puts the banner and its
    // frames in place.
    plate->CheckForFine();
    coretest::RunFrames(1);
    engine::GameObject* banners = engine::World::Current().FindIncludingInactive(w.gameObject()->Path() + "/Panel/Banners");
    ASSERT_NE(banners, nullptr);
    std::vector<engine::RectTransform*> frames;
    // The frames carry the number of the claim in their name, which picks them out among the other
    // children of the banner layer.
    for (engine::Transform* child : banners->transform()->children())
        if (child->gameObject()->name == "Frame4") frames.push_back(child->gameObject()->GetComponent<engine::RectTransform>());
    ASSERT_EQ(frames.size(), 2u) << "the registration's plate and the car's own plate";
    // Each frame encloses its field on the screen.
    const char* fields[] = {"Pages/Documents/Blocks/Registration/Body/Plate", "CarPicture/PlateBox"};
    // Frames and fields are paired by index, so the document's plate has to be framed first and
    // the car's own plate second.
    for (size_t i = 0; i < 2; ++i) {
        engine::GameObject* field = engine::World::Current().FindIncludingInactive(w.gameObject()->Path() + "/Panel/" + fields[i]);
        ASSERT_NE(field, nullptr);
        engine::Rect inner, outer;
        ASSERT_TRUE(field->GetComponent<engine::RectTransform>()->GetScreenRect(inner));
        ASSERT_TRUE(frames[i]->GetScreenRect(outer));
        // The four limits allow half a pixel for rounding. The width limit after them keeps the
        // frame close to its field, so that one drawn around the whole paper would fail.
        EXPECT_LE(outer.x, inner.x + 0.5f) << fields[i];
        EXPECT_GE(outer.x + outer.width, inner.x + inner.width - 0.5f) << fields[i];
        EXPECT_LE(outer.y, inner.y + 0.5f) << fields[i];
        EXPECT_GE(outer.y + outer.height, inner.y + inner.height - 0.5f) << fields[i];
        EXPECT_LT(outer.width, inner.width + 40) << fields[i];
    }
    // The banner's full life, shown and then fading, with a fifth of a second to spare.
    coretest::RunFrames(static_cast<int>((BlocksLinker::kShownSeconds + BlocksLinker::kHideSeconds + 0.2f) * 60));
    coretest::RunFrames(1);
    for (engine::Transform* child : banners->transform()->children())
        EXPECT_NE(child->gameObject()->name, "Frame4");
}

}  // namespace
}  // namespace stoptest

namespace stoptest {
namespace {

// A finger resting on a claimable field shows a tooltip above it naming the violation a tap
// there claims; letting go then claims nothing. A quick tap still claims, without the tooltip.
TEST_F(StopTest, HoldingAFieldShowsWhatATapClaimsAndClaimsNothing) {
    G::O->Metrics->SetVariable("menu_tutorial_step", 4);  // no tutorial hint over the window
    CarStopPopup& w = Open(kSedan);
    GiveIssues(w, {4});
    coretest::RunFrames(30);  // the window has come in
    FineCheckZone* plate = Zone(w, "Pages/Documents/Blocks/Registration/Body/Plate");
    ASSERT_NE(plate, nullptr);
    ASSERT_TRUE(plate->tooltipAnimator && plate->tooltipText) << "the window shares its tooltip with the zone";
    engine::GameObject* tip = plate->tooltipAnimator->gameObject();
    engine::Rect field;
    // The rectangle is in screen coordinates, the same ones the pointer is fed with, so its centre
    // is where the finger goes down.
    ASSERT_TRUE(plate->GetComponent<engine::RectTransform>()->GetScreenRect(field));
    const engine::Vec2 centre = field.center();
    const int checks = w.checksNumber;

    engine::Input::FeedPointer(centre, true);
    // Six frames short of the holding time, so the tooltip must not have come yet.
    coretest::RunFrames(static_cast<int>(FineCheckZone::kTooltipHoldSeconds * 60) - 6);
    EXPECT_FALSE(plate->tooltipShown()) << "not before the finger has rested";
    // Passes the holding time by about 24 frames, which leaves the tooltip time to fade in before
    // its alpha is read.
    coretest::RunFrames(30);
    ASSERT_TRUE(plate->tooltipShown());
    EXPECT_TRUE(tip->activeInHierarchy());
    auto* group = tip->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_GT(group->alpha, 0.9f);
    EXPECT_FALSE(group->blocksRaycasts) << "the finger's release still reaches the field";
    const std::string words = plate->tooltipText->text;
    // The words must contain both the violation's name and the general hint about claiming, in the
    // language in use.
    EXPECT_NE(words.find(G::O->L10n->GetText<L10nTypes::Fines>(4)), std::string::npos) << words;
    EXPECT_NE(words.find(G::O->L10n->GetText("claim_tooltip")), std::string::npos) << words;
    // Above the field, centred on it, inside the window's panel, over everything else there.
    engine::Rect shown, panel;
    ASSERT_TRUE(tip->GetComponent<engine::RectTransform>()->GetScreenRect(shown));
    ASSERT_TRUE(w.Panel->gameObject()->GetComponent<engine::RectTransform>()->GetScreenRect(panel));
    // Screen y grows upwards, so the tooltip's lower edge has to lie at or above the upper edge of
    // the field.
    EXPECT_GE(shown.y, field.yMax() - 0.5f);
    // Only asks that the field's centre lies within the tooltip's width, which also holds when the
    // box has been pushed sideways to stay inside the panel.
    EXPECT_LE(shown.x, field.center().x);
    EXPECT_GE(shown.xMax(), field.center().x);
    EXPECT_GE(shown.x, panel.x - 0.5f);
    EXPECT_LE(shown.xMax(), panel.xMax() + 0.5f);
    // The last child is drawn over its siblings, so the tooltip has to stand at the end of its
    // parent's list.
    EXPECT_EQ(tip->transform()->parent()->children().back(), tip->transform());
    // The words fit: the box is as wide as they need, and no wider than the tooltip may grow.
    const engine::Vec2 need = plate->tooltipText->PreferredSize(FineCheckZone::kTooltipMaxWidth);
    const engine::Vec2 box = tip->GetComponent<engine::RectTransform>()->sizeDelta;
    // Short words need a box at least as wide as they are. For long ones the demand stops 80 below
    // the greatest width, where the text wraps and the box grows in height instead.
    EXPECT_GE(box.x, std::min(need.x, FineCheckZone::kTooltipMaxWidth - 80));
    EXPECT_LE(box.x, FineCheckZone::kTooltipMaxWidth);
    EXPECT_GT(box.y, need.y);

    // The finger lifts on the very spot where it went down. Without the long hold this would be a
    // tap, so the checks below show that the hold cancelled the claim.
    engine::Input::FeedPointer(centre, false);
    coretest::RunFrames(20);
    EXPECT_FALSE(plate->tooltipShown());
    EXPECT_LT(group->alpha, 0.05f) << "the tooltip fades out";
    EXPECT_EQ(w.checksNumber, checks) << "reading the tooltip costs nothing";
    EXPECT_FALSE(Proven(w, 4));

    // A quick tap claims, and no tooltip comes.
    {
        // The field itself has to be the first thing hit, which shows that the faded tooltip does
        // not lie in the way of the tap that follows.
        auto hits = engine::EventSystem::RaycastAll(centre);
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front().gameObject->Path(), plate->gameObject()->Path());
    }
    // The same place as before, this time pressed and released at once. Forty frames are enough
    // for the tap to be handled and for a wrongly shown tooltip to appear.
    engine::Input::QueueTap(centre);
    coretest::RunFrames(40);
    EXPECT_FALSE(plate->tooltipShown());
    EXPECT_EQ(w.checksNumber, checks - 1);
    EXPECT_TRUE(Proven(w, 4));
}

// Every claimable field of the window names its claim in both languages.
TEST_F(StopTest, EveryZonesTooltipNamesItsClaimInEnglishAndRussian) {
    CarStopPopup& w = Open(kSedan);
    for (const char* language : {"English", "Russian"}) {
        SCOPED_TRACE(language);
        // The override only names the language, and ChooseLanguage puts it to use. The window
        // stays open, so the words are asked from each zone again after the change.
        engine::Device::OverrideLanguage(language);
        G::O->L10n->ChooseLanguage();
        // The argument includes inactive objects. Without it the zones on closed tabs and hidden
        // cards would be passed over.
        for (FineCheckZone* zone : w.gameObject()->GetComponentsInChildren<FineCheckZone>(true)) {
            SCOPED_TRACE(zone->gameObject()->Path());
            EXPECT_TRUE(zone->tooltipAnimator && zone->tooltipText && zone->horizontalLayoutGroup);
            const std::string words = zone->TooltipWords();
            const std::string name = G::O->L10n->GetText<L10nTypes::Fines>(zone->fineID);
            // Needed for the search below to mean anything: an empty name is found in every text,
            // so a missing translation would otherwise pass.
            EXPECT_FALSE(name.empty());
            EXPECT_NE(words.find(name), std::string::npos) << words;
            EXPECT_NE(words.find(G::O->L10n->GetText("claim_tooltip")), std::string::npos) << words;
        }
    }
    // The loop leaves Russian chosen. Only expectations that let the test go on are used above, so
    // these lines are reached even when a tooltip has the wrong words.
    engine::Device::OverrideLanguage("");
    G::O->L10n->ChooseLanguage();
}

}  // namespace
}  // namespace stoptest

namespace stoptest {
namespace {

// The console opens a stop for a chosen car, driver origin and papers: the window shows exactly
// those violations, on a driver of that origin, with the paper values the violations call for.
TEST_F(StopTest, TheConsoleOpensAStopWithTheChosenCarDriverAndPapers) {
    struct Case {
        std::string command;
        // The car's row in the tables and its vehicle type: 1 for the motorbike, 2 for the sedan,
        // 4 for the taxi and 5 for the truck.
        int car, kind;
        bool foreign;
        std::vector<int> hidden;
    };
    const Case cases[] = {
        {"stop open 8 domestic [4,7]", kSedan, 2, false, {4, 7}},
        {"stop open 8 foreign [66,68]", kSedan, 2, true, {66, 68}},
        {"stop open 17 domestic [57,58]", kTaxi, 4, false, {57, 58}},
        {"stop open 23 foreign [61]", kTruck, 5, true, {61}},
        {"stop open 5 domestic [55,2]", kMotorbike, 1, false, {55, 2}},
        {"stop open 8 domestic []", kSedan, 2, false, {}},
    };
    G::O->Metrics->SetVariable("menu_tutorial_step", 4);  // the tutorial's first car would add 4 and 18
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const engine::json answer = engine::Console::Execute(c.command);
        ASSERT_EQ(answer["ok"], true) << answer.dump();
        EXPECT_EQ(answer["carId"], c.car);
        EXPECT_EQ(answer["kind"], c.kind);
        EXPECT_EQ(answer["foreign"], c.foreign);
        // The list must come back complete and in the order typed, with nothing added by the
        // generator.
        EXPECT_EQ(answer["hidden"], engine::json(c.hidden));
        // None of the commands names a visible violation, so the stop is opened with 31 as its
        // reason.
        EXPECT_EQ(answer["visible"], engine::json::array({31}));
        CarStopPopup* w = Window();
        ASSERT_NE(w, nullptr);
        // The values the generator gives those violations: an expired licence is out of date.
        if (std::count(c.hidden.begin(), c.hidden.end(), 2)) {
            // The validity is stored relative to the day of the stop, so a value below zero means
            // that the licence has run out.
            EXPECT_LT(w->carFullData.driverData.licenseValid, 0);
        }
        if (c.kind == 1) {
            EXPECT_TRUE(w->helmetFaded->activeSelf()) << "the rider without a helmet";
        }
        w->Hide();
        coretest::RunFrames(70);
    }
    // Words the command does not take are refused with a reason, and nothing opens.
    for (const char* bad : {"stop open", "stop open car", "stop open 9999", "stop open 8 alien",
                            "stop open 8 foreign [4,x]", "stop open 8 foreign 4", "stop open 8 any [] [777]"}) {
        SCOPED_TRACE(bad);
        const engine::json answer = engine::Console::Execute(bad);
        EXPECT_EQ(answer["ok"], false) << answer.dump();
        EXPECT_FALSE(answer.value("error", "").empty());
        // The words have to be checked before anything is opened, so a refused command leaves no
        // window behind.
        EXPECT_EQ(Window(), nullptr);
    }
    // One stop window at a time.
    ASSERT_EQ(engine::Console::Execute("stop open 8")["ok"], true);
    EXPECT_EQ(engine::Console::Execute("stop open 8")["ok"], false);
}

}  // namespace
}  // namespace stoptest
