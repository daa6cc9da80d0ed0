#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace kyr {

// A full-screen PIN pad for a finger: the digits 0 to 9 as big buttons, backspace, OK and Cancel. The
// entered PIN is shown as dots and is never logged. Without a checker OK hands back what was entered; with
// one, OK asks it and the pad stays open on a wrong PIN, and waits (every button but Cancel disabled, the
// seconds counted down) while the checker says so.
class PinPad : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MaxDigits = 16;

    enum class Verdict
    {
        Right,
        Wrong,
        Waiting, // too many wrong PINs: the PIN was not even tried
    };

    struct Checker
    {
        std::function<Verdict(const QString &pin)> check;
        std::function<qint64()> waitLeft; // milliseconds the pad still waits; 0: none
        std::function<int()> triesLeft;   // wrong PINs that may still be entered before the wait
    };

    PinPad(const QString &title, const QString &prompt, QWidget *parent = nullptr);
    ~PinPad() override;

    void setChecker(Checker checker);

    // The digits entered so far.
    const QString &pin() const { return m_pin; }
    QString message() const;
    bool isWaiting() const { return m_waiting; }

    void addDigit(int digit);
    void removeDigit();
    void accept() override;

    // Asks for a PIN with no checker; nothing when the user cancels.
    static std::optional<QString> enter(QWidget *owner, const QString &title, const QString &prompt);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPushButton *padButton(const QString &text, const QString &name);
    void showDots();
    void refreshWait();
    void setMessage(const QString &text);
    void clearPin();

    Checker m_checker;
    QString m_pin;
    QString m_prompt;
    bool m_waiting = false;
    int m_scale = 1;
    QLabel *m_promptLabel = nullptr;
    QLabel *m_dots = nullptr;
    QLabel *m_message = nullptr;
    std::array<QPushButton *, 10> m_digits{};
    QPushButton *m_backspace = nullptr;
    QPushButton *m_ok = nullptr;
    QTimer m_waitTimer;
};

} // namespace kyr
