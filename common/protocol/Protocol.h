#pragma once

#include <QtGlobal>

#include <span>

// The shape every endpoint's table of codes shares: what a code answers, which arguments it takes, and
// whether it may run while the receiver shows a modal dialog, a message box, a popup menu or a move.

namespace kyr::protocol {

enum class Reply : quint8
{
    Number, // Send answers a number
    Text,   // Text answers a string
    None,   // an action: Send answers 0 once it is done (or queued)
};

enum class Modal : quint8
{
    RunsNow, // a query or an action that cannot disturb an open dialog
    Queued,  // changes state: waits until the modal state ends, then runs in arrival order
};

struct CodeSpec
{
    quint32 code;
    Reply reply;
    qint64 argumentMin; // the argument's range as it arrives (before unpacking)
    qint64 argumentMax;
    Modal modal;
    const char *name; // a short name for documentation and the kyr command
};

// The entry for a code, or nullptr: a code outside the table is unreachable from the bus.
inline const CodeSpec *findCode(std::span<const CodeSpec> table, quint32 code)
{
    for (const CodeSpec &entry : table) {
        if (entry.code == code)
            return &entry;
    }
    return nullptr;
}

inline bool argumentInRange(const CodeSpec &entry, qint64 argument)
{
    return argument >= entry.argumentMin && argument <= entry.argumentMax;
}

// Codes are 16-bit; a message's first parameter carries the code in its low 16 bits.
inline constexpr quint32 codeOf(qint64 wParam)
{
    return quint32(wParam) & 0xFFFFu;
}

// Page in bits 0-15, layer in bits 16-31 (6676 and the relays that send it). Both are cut to 16 bits.
inline constexpr qint64 packPageLayer(int page, int layer)
{
    return qint64((quint32(layer) & 0xFFFFu) << 16 | (quint32(page) & 0xFFFFu));
}
inline constexpr int pageOf(qint64 packed)
{
    return int(quint32(packed) & 0xFFFFu);
}
inline constexpr int layerOf(qint64 packed)
{
    return int((quint32(packed) >> 16) & 0xFFFFu);
}

// A point: x in bits 0-15, y in bits 16-31, each unsigned.
inline constexpr qint64 packPoint(int x, int y)
{
    return packPageLayer(x, y);
}
inline constexpr int xOf(qint64 packed)
{
    return pageOf(packed);
}
inline constexpr int yOf(qint64 packed)
{
    return layerOf(packed);
}

} // namespace kyr::protocol
