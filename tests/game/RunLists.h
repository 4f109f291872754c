// The lists a run's decks are, as the tests make and read them: a new list
// of numbers, as the run's deck builders make one, and the numbers a list
// holds.
#pragma once

#include <vector>

#include "RealGame.h"

class RunLists : RealGame {
public:
    static kiv::Value List(const std::vector<double>& values) {
        kiv::Value list = B("ds_list_create", {});
        for (double v : values) B("ds_list_add", {list, v});
        return list;
    }
    // The numbers `list` holds, in its order.
    static std::vector<double> Values(const kiv::Value& list) {
        std::vector<double> out;
        for (int i = 0; i < B("ds_list_size", {list}).int32(); ++i) out.push_back(B("ds_list_find_value", {list, i}).real());
        return out;
    }
};
