// The shipped result list resolves every identifier the exports ask for, at
// the report record that holds the value.
#include "model_fixture.h"
#include "yieldset/yieldset.h"

#include <gtest/gtest.h>

namespace {

TEST(ExportsResultList, EveryIdentifierTheWritersAskForIsListed) {
    ASSERT_GE(KvR_LoadNHRList((exports_test::BinDir() + "/").c_str()), 0);
    std::vector<int> ids = {2306055, 2312025, 2311024};
    for (int base : {2305059, 2306059, 2305161, 2306161})
        for (int q = 0; q < 12; ++q) ids.push_back(base + q);
    for (int id = 3005020; id <= 3005032; ++id) ids.push_back(id);
    for (int id : {2201003, 2201009, 2201010, 2201011, 2201005, 2201006, 2201008, 2201015, 2201016, 2201017, 2201018,
                   2201012, 2201014, 2201026, 2201027, 2201028, 2201029, 2201023, 2201025, 2201037, 2201038, 2201039,
                   2201040, 2201034, 2201036, 2201053, 2201050, 2201045, 2201047, 2201063})
        ids.push_back(id);
    for (int id = 2315003; id <= 2315007; ++id) ids.push_back(id);
    for (int id : {2318003, 2318004, 2318006}) ids.push_back(id);
    for (int base : {2317000, 2320000})
        for (int k : {1, 2, 3, 4, 9, 10}) ids.push_back(base + k);
    for (int id = 2401001; id <= 2401007; ++id) ids.push_back(id);
    for (int id : ids) {
        int items = 0, key = 0, second = 0;
        EXPECT_EQ(KvR_GetNumItemsAndKeyIDs(id, &items, &key, &second), 1) << id;
        EXPECT_GE(items, 1) << id;
    }
    // keys: the rate's monthly columns by rate name, twelve months each; the
    // boiler by its block title; the meters by name
    struct Key {
        int id, items, key;
    };
    const Key keys[] = {{3005027, 12, 2005}, {3005031, 12, 2005}, {2315003, 1, 2064},
                        {2311024, 1, 2087},  {2312025, 1, 2088}};
    for (const Key& k : keys) {
        int items = 0, key = 0, second = 0;
        KvR_GetNumItemsAndKeyIDs(k.id, &items, &key, &second);
        EXPECT_EQ(items, k.items) << k.id;
        EXPECT_EQ(key, k.key) << k.id;
    }
    // not listed: the refrigerant-cooled chiller's EIR (its record has none),
    // and heat rejection's and absorption chillers' records, which the engine
    // does not write (those components are left out of the HVAC summary with
    // their messages)
    for (int id : {2318005, 2401021, 2319003}) {
        int items = 0, key = 0, second = 0;
        EXPECT_EQ(KvR_GetNumItemsAndKeyIDs(id, &items, &key, &second), 0) << id;
    }
}

}  // namespace
