// Two small articles of our own, for tests of the library and the command line that need a
// Chinese and an English body whose key phrases come back several times.
#pragma once

#include <string>

namespace sumvelo::test {

inline const std::string kChinese =
    "城市公园的改造工程昨天全面完工。\n"
    "市民对城市公园的新设施十分满意，许多家庭在周末前来游玩。\n"
    "城市公园今年新增了三处儿童乐园和一条环湖步道。\n"
    "管理部门表示，城市公园明年还将增加更多的儿童乐园。\n";
inline const std::string kEnglish =
    "The river festival opened on Sunday with music along the river bank.\n"
    "Thousands of visitors watched the river boats parade past the old bridge.\n"
    "Organisers said the river festival drew record crowds this year.\n";

}  // namespace sumvelo::test
