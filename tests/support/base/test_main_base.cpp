// Main of the test executables of the lower layers (money, fiscal model): no window system, a
// home folder of its own.

#include "support/base/casa_teste.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    const CasaTeste casa;  // never the user's home or its settings
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
