#pragma once

#include <QApplication>
#include <QtTest>

// Every test runs with the fakes, offscreen, whatever the environment says: no test may reach the machine.
#define KYR_TEST_MAIN(TestClass)                                                                             \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        qputenv("KYR_DEVICE", "fake");                                                                       \
        if (qEnvironmentVariableIsEmpty("KYR_TEST_DISPLAY"))                                                 \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                         \
        QApplication app(argc, argv);                                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestClass test;                                                                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&test, argc, argv);                                                              \
    }

// The same for tests that need no widgets.
#define KYR_TEST_MAIN_CORE(TestClass)                                                                        \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        qputenv("KYR_DEVICE", "fake");                                                                       \
        QCoreApplication app(argc, argv);                                                                    \
        TestClass test;                                                                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
