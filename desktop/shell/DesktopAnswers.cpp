#include "desktop/shell/DesktopAnswers.h"

#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "desktop/shell/Desktop.h"
#include "desktop/shell/DesktopMenu.h"
#include "desktop/shell/DesktopWindow.h"

#include <QTimer>

namespace kyr {

namespace {

using desktopprotocol::FirstLayer;
using desktopprotocol::FirstPage;
using desktopprotocol::LastLayer;
using desktopprotocol::LastPage;

bool isPageAndLayer(qint64 argument)
{
    const int page = protocol::pageOf(argument);
    const int layer = protocol::layerOf(argument);
    return page >= FirstPage && page <= LastPage && layer >= FirstLayer && layer <= LastLayer;
}

} // namespace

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
    const protocol::CodeSpec *spec = protocol::findCode(desktopprotocol::Codes, code);
    if (!spec || !protocol::argumentInRange(*spec, lParam))
        return 0;
    if (DesktopFeature *feature = m_desktop.featureAnswering(code)) {
        const qint64 answer = feature->answer(code, lParam);
        return posted ? 0 : answer;
    }
    switch (code) {
    case DesktopReloadSettings:
        m_desktop.reloadSettings();
        return 0;
    case DesktopFullRefresh:
        m_desktop.composer().revalidate();
        m_desktop.fullRefresh();
        return 0;
    case DesktopChangePageLayer:
        if (!isPageAndLayer(lParam))
            return 0;
        // A page switch may ask whether to clone the page: the caller has its answer first.
        QTimer::singleShot(0, &m_desktop, [this, lParam] { changePageAndLayer(lParam); });
        return 0;
    case DesktopShowMenuPopup:
        // The popup waits for the user: the caller has its answer first.
        later(&DesktopAnswers::showMenuPopup);
        return 0;
    default:
        return posted || spec->reply != protocol::Reply::Number ? 0 : number(code);
    }
}

void DesktopAnswers::later(void (DesktopAnswers::*work)())
{
    QTimer::singleShot(0, &m_desktop, [this, work] { (this->*work)(); });
}

void DesktopAnswers::showMenuPopup()
{
    if (m_desktop.menu() && !m_desktop.isClosed())
        m_desktop.menu()->showFromNewButton();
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

void DesktopAnswers::changePageAndLayer(qint64 argument)
{
    if (m_desktop.isClosed() || !m_desktop.isLoaded())
        return;
    DesktopModel &model = m_desktop.model();
    const int page = protocol::pageOf(argument);
    const int layer = protocol::layerOf(argument);
    const bool changed =
        page != model.page() ? model.switchPage(page, layer, SwitchMode::Normal) : model.setLayer(layer);
    if (changed)
        m_desktop.comeForward();
}

} // namespace kyr
