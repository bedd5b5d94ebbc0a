// SPDX-License-Identifier: GPL-3.0-or-later
// Linked into every GoogleTest executable: a box the fake dialogs were not
// told to expect fails the running test.
#include <gtest/gtest.h>

#include "tests/doubles/TFakePorts.h"

namespace {

void FailTheTest(const std::string& Box) { ADD_FAILURE() << "unexpected box, with no answer scripted: " << Box; }

const bool Installed = (TFakeDialogs::Unexpected = FailTheTest, true);

} // namespace
