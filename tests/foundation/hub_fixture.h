// Set-up for the foundation tests: the engine-core fixture, with the hub pointer cleared so that
// no test sees the hub of a world that an earlier test reset.
#pragma once

#include "foundation/Global.h"
#include "tests/platform/core_fixture.h"

namespace foundationtest {

class HubTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        G::O = nullptr;
    }
    void TearDown() override {
        CoreTest::TearDown();
        G::O = nullptr;
    }
};

}  // namespace foundationtest
