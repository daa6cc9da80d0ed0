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

} // namespace kyr::test
