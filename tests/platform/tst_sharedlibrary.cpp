// Libraries loaded on first use: calls go through once loaded; a missing library or function makes every
// call fail quietly with a value-initialized result, which the callers take as the function's failure.
#include "platform/SharedLibrary.h"
#include "tests/support/TestMain.h"

#include <cmath>
#include <cstdlib>

using namespace kyr;

namespace {

constinit SharedLibrary g_math("libm.so.6");
constinit SharedLibrary g_missing("libkyr-no-such-library.so.0");

} // namespace

class SharedLibraryTest : public QObject
{
    Q_OBJECT

private slots:
    void callsThroughOnceLoaded()
    {
        LibraryFunction<double(double, double)> hypotenuse(g_math, "hypot");
        QCOMPARE(hypotenuse(3.0, 4.0), 5.0);
        QVERIFY(hypotenuse.isAvailable());
        QVERIFY(g_math.isLoaded());
    }

    void missingFunctionFails()
    {
        LibraryFunction<double(double, double)> missing(g_math, "kyr_no_such_function");
        QCOMPARE(missing(3.0, 4.0), 0.0);
        QVERIFY(!missing.isAvailable());
        // The library's other functions still work.
        LibraryFunction<double(double, double)> hypotenuse(g_math, "hypot");
        QCOMPARE(hypotenuse(6.0, 8.0), 10.0);
    }

    void missingLibraryFails()
    {
        LibraryFunction<ldiv_t(long, long)> divide(g_missing, "ldiv");
        const ldiv_t result = divide(7, 2);
        QCOMPARE(result.quot, 0L);
        QCOMPARE(result.rem, 0L);
        QVERIFY(!divide.isAvailable());
        QVERIFY(!g_missing.isLoaded());
    }
};

KYR_TEST_MAIN_CORE(SharedLibraryTest)
#include "tst_sharedlibrary.moc"
