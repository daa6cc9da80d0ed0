// The exported functions that write and delete event files.
#include "library/include/KYRLib.h"

#include "events/EventNames.h"
#include "library/DesktopQueries.h"

namespace {

using Change = bool (*)(QStringView, kyr::events::EventType, const QString &);

// Returns 1 or 0. An unknown type code or a null target fails before any file is touched, and
// every change is rooted at the installation folder.
int changeEvent(const char16_t *target, int type, Change change)
{
    const std::optional<kyr::events::EventType> event = kyr::events::eventTypeFromCode(type);
    if (!target || !event)
        return 0;
    return change(kyr::installationFolder(), *event, QString::fromUtf16(target)) ? 1 : 0;
}

// Wraps registerEvent to match the Change pointer type that changeEvent takes.
bool writeEvent(QStringView root, kyr::events::EventType type, const QString &target)
{
    return kyr::events::registerEvent(root, type, target);
}

} // namespace

extern "C" {

// Both exports share changeEvent and differ only in the change function they pass.
int KYR_RegisterEvent(const char16_t *target, int type)
{
    return changeEvent(target, type, writeEvent);
}

int KYR_UnregisterEvent(const char16_t *target, int type)
{
    return changeEvent(target, type, kyr::events::unregisterEvent);
}

} // extern "C"
