#include "desktop/shell/DesktopAnswers.h"

#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "desktop/model/PageLayout.h"
#include "desktop/shell/Desktop.h"
#include "desktop/shell/DesktopLog.h"
#include "desktop/shell/DesktopMenu.h"
#include "desktop/shell/DesktopTargets.h"
#include "desktop/shell/DesktopWindow.h"
#include "desktop/shell/SlotCommands.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace kyr {

namespace {

using desktopprotocol::FirstLayer;
using desktopprotocol::FirstPage;
using desktopprotocol::FirstSlot;
using desktopprotocol::LastLayer;
using desktopprotocol::LastPage;
using desktopprotocol::LastSlot;
using desktopprotocol::MenuButtonItem;

// While something waits for a modal state to end and no event told that it ended, look again this often.
constexpr int ModalRecheckMs = 1000;
// The inbox count before the desktop ever counted.
constexpr qint64 NeverCounted = -1;

bool isPageAndLayer(qint64 argument)
{
    const int page = protocol::pageOf(argument);
    const int layer = protocol::layerOf(argument);
    return page >= FirstPage && page <= LastPage && layer >= FirstLayer && layer <= LastLayer;
}

bool takesMenuButton(quint32 code)
{
    return code == DesktopMoveSlot || code == DesktopSlotProperties || code == DesktopRemoveSlot;
}

bool isSlotCode(quint32 code)
{
    return code >= DesktopMoveSlot && code <= DesktopCutSlot;
}

// The events after which a dialog, a message box or a popup menu may be gone.
bool mayEndModalState(const QObject *watched, const QEvent *event)
{
    switch (event->type()) {
    case QEvent::Hide:
    case QEvent::Close:
    case QEvent::WindowUnblocked:
    case QEvent::DeferredDelete:
        break;
    default:
        return false;
    }
    const auto *widget = qobject_cast<const QWidget *>(watched);
    return widget && widget->isWindow();
}

} // namespace

DesktopAnswers::DesktopAnswers(Desktop &desktop) : m_desktop(desktop)
{
    m_recheck.setSingleShot(true);
    m_recheck.setInterval(ModalRecheckMs);
    connect(&m_recheck, &QTimer::timeout, this, &DesktopAnswers::modalStateMayHaveEnded);
}

DesktopAnswers::~DesktopAnswers()
{
    watchModalState(false);
}

qint64 DesktopAnswers::send(quint32 message, qint64 wParam, qint64 lParam)
{
    if (message == MessageUser)
        return user(wParam, lParam, false);
    // Close and the menu commands answer nothing; sent or posted, they do the same.
    post(message, wParam, lParam);
    return 0;
}

void DesktopAnswers::post(quint32 message, qint64 wParam, qint64 lParam)
{
    switch (message) {
    case MessageClose:
        // Closing destroys what the bus call came through; do it after the call returns.
        QTimer::singleShot(0, &m_desktop, &Desktop::close);
        break;
    case MessageCommand:
        if (wParam == DesktopCommandComeForward)
            m_desktop.comeForward();
        break;
    case MessageUser:
        user(wParam, lParam, true);
        break;
    default:
        break;
    }
}

qint64 DesktopAnswers::user(qint64 wParam, qint64 lParam, bool posted)
{
    if (wParam < 0 || wParam > 0xFFFF)
        return 0;
    const auto code = quint32(wParam);
    const protocol::CodeSpec *entry = protocol::findCode(desktopprotocol::Codes, code);
    if (!entry || !protocol::argumentInRange(*entry, lParam) || !acceptable(code, lParam)) {
        if (code == DesktopOpenWord)
            qCWarning(lcDesktop) << "refused to open word" << lParam << "(not one of the desktop's words)";
        return 0;
    }
    if (entry->modal == protocol::Modal::RunsNow) {
        if (code == DesktopRegisterEventRunner)
            m_desktop.registerEventRunner();
        return posted || entry->reply != protocol::Reply::Number ? 0 : number(code);
    }
    const Request request{code, lParam};
    // What arrives behind a waiting request waits behind it, so that requests run in arrival order.
    if (m_desktop.isModalStateOpen() || !m_queue.empty()) {
        qCDebug(lcDesktop) << "code" << code << "waits for the open dialog, menu or move";
        enqueue(request);
        return 0;
    }
    act(request);
    return 0;
}

bool DesktopAnswers::acceptable(quint32 code, qint64 argument) const
{
    if (!m_desktop.isLoaded() || m_desktop.isClosed())
        return code != DesktopChangePageLayer && code != DesktopHoldMenuAt && code != DesktopOpenWord &&
               !isSlotCode(code);
    if (code == DesktopChangePageLayer)
        return isPageAndLayer(argument);
    if (isSlotCode(code))
        return slotAcceptable(code, argument);
    return true;
}

bool DesktopAnswers::slotAcceptable(quint32 code, qint64 argument) const
{
    if (argument == MenuButtonItem)
        return takesMenuButton(code);
    if (argument < FirstSlot || argument > LastSlot)
        return false;
    return m_desktop.model().slotTable().isUsed(int(argument));
}

void DesktopAnswers::act(const Request &request)
{
    if (opensUi(request)) {
        // The caller has its answer first; the queue keeps what arrives meanwhile behind this request.
        enqueue(request);
        checkSoon();
        return;
    }
    run(request);
}

bool DesktopAnswers::opensUi(const Request &request) const
{
    switch (request.code) {
    case DesktopShowMenuPopup:
    case DesktopHoldMenuAt:
    case DesktopMoveSlot:
    case DesktopSlotProperties:
    case DesktopRemoveSlot:
    case DesktopOpenWord: // a dialog, a message box, or a start that may ask
        return true;
    case DesktopChangePageLayer: {
        // A page without a layout asks whether to start it as a copy of the current one.
        const int page = protocol::pageOf(request.argument);
        const DesktopModel &model = m_desktop.model();
        return page != model.page() && page != FirstPage &&
               !QFileInfo(pageLayoutPath(model.themeFolder(), page)).isFile();
    }
    default:
        return false;
    }
}

void DesktopAnswers::run(const Request &request)
{
    // The page may have changed while the request waited: its numbers are checked again.
    if (!acceptable(request.code, request.argument))
        return;
    const int slot = int(request.argument);
    switch (request.code) {
    case DesktopChangePageLayer:
        changePageAndLayer(request.argument);
        break;
    case DesktopReloadPluginsFromHook:
    case DesktopReloadPlugins:
        m_desktop.reloadPlugins();
        break;
    case DesktopShowMenuPopup:
        showMenuPopup();
        break;
    case DesktopHoldMenuAt:
        holdAt(request.argument);
        break;
    case DesktopMoveSlot:
        m_desktop.slotCommands().move(slot);
        break;
    case DesktopSlotProperties:
        m_desktop.slotCommands().properties(slot);
        break;
    case DesktopRemoveSlot:
        m_desktop.slotCommands().remove(slot);
        break;
    case DesktopCopySlot:
        m_desktop.slotCommands().copy(slot);
        break;
    case DesktopCutSlot:
        m_desktop.slotCommands().cut(slot);
        break;
    case DesktopReloadSettings:
        m_desktop.reloadSettings();
        break;
    case DesktopFullRefresh:
        m_desktop.composer().revalidate();
        m_desktop.fullRefresh();
        break;
    case DesktopOpenWord:
        openWord(request.argument);
        break;
    default:
        break;
    }
}

void DesktopAnswers::showMenuPopup()
{
    if (m_desktop.menu())
        m_desktop.menu()->showFromNewButton();
}

void DesktopAnswers::openWord(qint64 argument)
{
    if (argument < 0 || argument >= qint64(desktopprotocol::OpenWords.size()) || !m_desktop.targets())
        return;
    const QString word = QString::fromUtf16(desktopprotocol::OpenWords[std::size_t(argument)].text);
    qCInfo(lcDesktop) << "opening" << word << "for another program";
    (void)m_desktop.targets()->opener().openTarget(word, 0);
}

void DesktopAnswers::holdAt(qint64 argument)
{
    const QSize size = m_desktop.screen().desktopRect().size();
    const QPoint point(std::clamp(protocol::xOf(argument), 0, std::max(0, size.width() - 1)),
                       std::clamp(protocol::yOf(argument), 0, std::max(0, size.height() - 1)));
    m_desktop.slotCommands().holdAt(point);
}

void DesktopAnswers::changePageAndLayer(qint64 argument)
{
    DesktopModel &model = m_desktop.model();
    const int page = protocol::pageOf(argument);
    const int layer = protocol::layerOf(argument);
    const bool changed =
        page != model.page() ? model.switchPage(page, layer, SwitchMode::Normal) : model.setLayer(layer);
    // The current page and layer change nothing, but the desktop still comes to the front.
    if (changed)
        m_desktop.comeForward();
}

qint64 DesktopAnswers::number(quint32 code) const
{
    switch (code) {
    case DesktopVersionMajor:
        return DesktopMajorVersion;
    case DesktopVersionMinor:
        return DesktopMinorVersion;
    case DesktopVersionBuild:
        return DesktopBuildNumber;
    case DesktopGetWindowId:
        return m_desktop.window() && !m_desktop.isClosed() ? qint64(m_desktop.window()->winId()) : 0;
    case DesktopGetPage:
        return m_desktop.model().page();
    case DesktopGetLayer:
        return m_desktop.model().layer();
    case DesktopGetInboxCount:
        return m_desktop.featureCount(code).value_or(NeverCounted);
    case DesktopGetTasksCount:
    case DesktopGetAppointmentCount:
    case DesktopGetTasksOverdue:
        return m_desktop.featureCount(code).value_or(0);
    default:
        return 0;
    }
}

QString DesktopAnswers::text(quint32 code) const
{
    switch (code) {
    case DesktopInstallationFolder:
        return m_desktop.dataRoot();
    case DesktopThemeFolder:
        return m_desktop.theme().themeFolder;
    case DesktopThemeRootFolder:
        return m_desktop.theme().themeRootFolder;
    default:
        return {};
    }
}

void DesktopAnswers::enqueue(const Request &request)
{
    m_queue.push_back(request);
    watchModalState(true);
}

void DesktopAnswers::modalStateMayHaveEnded()
{
    if (!m_queue.empty())
        checkSoon();
}

void DesktopAnswers::watchModalState(bool on)
{
    if (on == m_watching || !qApp)
        return;
    m_watching = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool DesktopAnswers::eventFilter(QObject *watched, QEvent *event)
{
    if (mayEndModalState(watched, event))
        checkSoon();
    return false;
}

void DesktopAnswers::checkSoon()
{
    if (m_checkPending)
        return;
    m_checkPending = true;
    // The dialog or menu that ended may still count as open while it hides; its own loop must also end
    // before the work behind it runs (an editor saves into the page after its dialog returns). So: look on
    // the next turn of the event loop, and run on the turn after.
    QTimer::singleShot(0, this, [this] {
        m_checkPending = false;
        if (m_desktop.isModalStateOpen()) {
            m_recheck.start();
            return;
        }
        QTimer::singleShot(0, this, &DesktopAnswers::drain);
    });
}

void DesktopAnswers::drain()
{
    if (m_draining)
        return;
    m_draining = true;
    while (!m_queue.empty() && !m_desktop.isModalStateOpen() && !m_desktop.isClosed()) {
        const Request request = m_queue.front();
        m_queue.pop_front();
        run(request);
    }
    m_draining = false;
    if (m_desktop.isClosed())
        m_queue.clear();
    if (m_queue.empty()) {
        m_recheck.stop();
        watchModalState(false);
    } else {
        modalStateMayHaveEnded();
    }
}

} // namespace kyr
