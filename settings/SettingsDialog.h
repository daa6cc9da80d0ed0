#pragma once

#include "settings/model/SettingsModel.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace kyr {
class PinStore;
}

namespace kyr::settings {

// The four tabs of the shell's settings, full screen. The dialog edits a SettingsValues record; OK hands
// the edited record to the commit function, which checks and saves it and says whether the dialog may
// close.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    enum Tab
    {
        ConfigureTab,
        DefaultsTab,
        PimTab,
        StartMenuTab,
        TabCount,
    };

    // Picks a file for an image field: path in (the starting place) and out; false when cancelled.
    using Chooser =
        std::function<bool(QWidget *owner, QString &path, const QString &filter, const QString &title)>;
    using Commit = std::function<bool(const SettingsValues &values)>;

    SettingsDialog(const SettingsValues &values, const QString &dataRoot, Commit commit,
                   QWidget *parent = nullptr);

    // The record as the controls stand now.
    SettingsValues values() const;

    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }
    QTabWidget *tabs() const { return m_tabs; }

    void accept() override;

private:
    QWidget *buildConfigureTab();
    void addTouchRows(QWidget *page);
    QWidget *buildDefaultsTab();
    QWidget *buildPimTab();
    QWidget *buildStartMenuTab();
    QWidget *buildButtonBar();
    QWidget *scrolled(QWidget *page);
    QCheckBox *checkBox(const QString &text, const QString &name, bool ticked, QWidget *parent);
    QComboBox *comboBox(const QStringList &items, const QString &name, int position, QWidget *parent);
    QLineEdit *imageRow(const QString &label, const QString &name, const QString &text, QWidget *page,
                        const std::function<void()> &browse);

    void chooseTaskbarImage();
    void chooseDesktopImage();
    void updateStartMenuBoxes();
    void tweakboxToggled(bool ticked);
    void showHelp();
    void lockToggled(bool ticked);
    bool offerPin(PinStore &pins);

    SettingsValues m_start;
    QString m_dataRoot;
    Commit m_commit;
    Chooser m_chooser;
    int m_scale = 1;

    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_taskbarImage = nullptr;
    QLineEdit *m_desktopImage = nullptr;
    QCheckBox *m_loadAtStartup = nullptr;
    QComboBox *m_font = nullptr;
    QSpinBox *m_fontHeight = nullptr;
    QSpinBox *m_fontWidth = nullptr;
    QComboBox *m_fontWeight = nullptr;
    QCheckBox *m_clearType = nullptr;
    QCheckBox *m_useLauncher = nullptr;
    QCheckBox *m_useTweakbox = nullptr;
    QComboBox *m_dateFormat = nullptr;
    QComboBox *m_calendarDays = nullptr;
    QComboBox *m_tasksDays = nullptr;
    QComboBox *m_itemDisplay = nullptr;
    QCheckBox *m_hidePrivate = nullptr;
    QComboBox *m_timeFormat = nullptr;
    QCheckBox *m_useStartMenu = nullptr;
    std::array<QCheckBox *, StartMenuSettings::PartCount> m_startMenuParts{};
    QCheckBox *m_swipePages = nullptr;
    QComboBox *m_keyboard = nullptr;
    QCheckBox *m_locked = nullptr;
};

// The help text of a tab: "<data root>Help/Language/English/Settings - Tab <n>.txt".
QString helpFileForTab(const QString &dataRoot, int tab);

} // namespace kyr::settings
