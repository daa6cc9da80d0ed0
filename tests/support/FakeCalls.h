#pragma once

#include "platform/FakeLog.h"

#include <QStringList>

namespace kyr::test {

// The programs this process launched through the fake launcher so far, one "program|argument|..." each.
inline QStringList recordedLaunches()
{
    QStringList result;
    for (const FakeCall &call : fakelog::recorded()) {
        if (call.kind == u"launch")
            result << call.values.join(u'|');
    }
    return result;
}

// The programs launched through the fake launcher by any process of this test (the shared log file), in
// order, without their arguments.
inline QStringList loggedLaunchedPrograms()
{
    QStringList programs;
    for (const FakeCall &call : fakelog::readLogFile()) {
        if (call.kind == u"launch")
            programs << call.values.value(0);
    }
    return programs;
}

} // namespace kyr::test
