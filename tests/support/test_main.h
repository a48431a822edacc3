#pragma once

#include "test_main.h"
#include <QObject>

#include <functional>
#include <memory>

namespace testing {
using TestFactory = std::function<std::unique_ptr<QObject>()>;
bool registerTestClass(const char *name, TestFactory factory);
} // namespace testing

// In place of QTEST_MAIN: the test class joins the test program of its folder, which runs the class
// named on its command line (each class still runs in a process of its own under CTest). Names in
// anonymous namespaces must be unique within the folder: its files are compiled together.
#define QUORVANE_TEST(TestObject)                                                                       \
    static const bool quorvaneTestRegistered##TestObject = ::testing::registerTestClass(               \
        #TestObject, [] { return std::unique_ptr<QObject>(new TestObject); });
