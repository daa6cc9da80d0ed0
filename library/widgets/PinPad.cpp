/*
 * Builds and drives the full-screen PIN pad dialog. The constructor stacks a title strip, the
 * prompt, a boxed row of dots, a warning line, a 4x3 grid of digit, backspace and OK buttons, and
 * a bar with Cancel. Button taps and hardware keys both go through addDigit, removeDigit and
 * accept. With a checker set, accept asks it for a verdict and stays open on a wrong PIN.
 * refreshWait polls the checker's waitLeft on a timer, disabling the digits and counting down
 * while a wait runs. m_waiting gates input, and showDots keeps the OK and backspace states in step
 * with the digits entered.
 */
#include "library/widgets/PinPad.h"

#include "library/widgets/DialogLook.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kyr {

namespace {

constexpr int WaitPollMilliseconds = 250;
constexpr int DigitFontPixels = 20;
constexpr int DotsFontPixels = 18;
const QChar Dot(0x25CF);
const QString BackspaceText = QString(QChar(0x232B));

} // namespace

PinPad::PinPad(const QString &title, const QString &prompt, QWidget *parent)
    : QDialog(parent), m_prompt(prompt)
{
    setObjectName(QStringLiteral("PinPad"));
    setWindowTitle(title);
    // Every size below is the reference size times the scale that makeFullScreen used.
    m_scale = dialoglook::makeFullScreen(*this);
    const int margin = dialoglook::Margin * m_scale;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TitleStrip(title, m_scale, TitleStrip::Kind::Program, this));

    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(dialoglook::RowSpacing * m_scale);
    m_promptLabel = new QLabel(prompt, body);
    m_promptLabel->setWordWrap(true);
    m_promptLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(m_promptLabel);

    m_dots = new QLabel(body);
    m_dots->setObjectName(QStringLiteral("dots"));
    m_dots->setAlignment(Qt::AlignCenter);
    QFont dotsFont = font();
    dotsFont.setPixelSize(DotsFontPixels * m_scale);
    m_dots->setFont(dotsFont);
    m_dots->setMinimumHeight(dialoglook::TouchTarget * m_scale);
    m_dots->setFrameShape(QFrame::Box);
    column->addWidget(m_dots);

    m_message = new QLabel(body);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    QPalette warning = m_message->palette();
    warning.setColor(QPalette::WindowText, QColor(160, 0, 0));
    m_message->setPalette(warning);
    column->addWidget(m_message);

    auto *grid = new QGridLayout;
    grid->setSpacing(dialoglook::RowSpacing * m_scale);
    // Digits 1 to 9 fill grid rows 0 to 2 like a phone pad: digit 5 goes to row 4/3 = 1, column
    // 4%3 = 1, the centre. m_digits is indexed by the digit's value.
    for (int digit = 1; digit <= 9; ++digit)
        grid->addWidget(m_digits[size_t(digit)] =
                            padButton(QString::number(digit), QStringLiteral("digit%1").arg(digit)),
                        (digit - 1) / 3, (digit - 1) % 3);
    // The fourth row holds backspace, 0 and OK, in that order.
    m_backspace = padButton(BackspaceText, QStringLiteral("backspace"));
    m_digits[0] = padButton(QStringLiteral("0"), QStringLiteral("digit0"));
    m_ok = padButton(QStringLiteral("OK"), QStringLiteral("ok"));
    grid->addWidget(m_backspace, 3, 0);
    grid->addWidget(m_digits[0], 3, 1);
    grid->addWidget(m_ok, 3, 2);
    column->addLayout(grid, 1);
    layout->addWidget(body, 1);

    // digit is captured by value, so each button adds its own digit.
    for (int digit = 0; digit <= 9; ++digit)
        connect(m_digits[size_t(digit)], &QPushButton::clicked, this, [this, digit] { addDigit(digit); });
    connect(m_backspace, &QPushButton::clicked, this, &PinPad::removeDigit);
    connect(m_ok, &QPushButton::clicked, this, &PinPad::accept);

    auto *bar = new ButtonBar(m_scale, this);
    QPushButton *cancel = bar->addButton(QStringLiteral("Cancel"), QStringLiteral("cancel"), true);
    cancel->setMinimumHeight(dialoglook::TouchTarget * m_scale);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    bar->setSkin(programBarSkin());
    layout->addWidget(bar);

    // The timer only ticks once refreshWait starts it during a wait.
    m_waitTimer.setInterval(WaitPollMilliseconds);
    connect(&m_waitTimer, &QTimer::timeout, this, &PinPad::refreshWait);
    // With no digits yet, OK and backspace start disabled.
    showDots();
}

PinPad::~PinPad()
{
    // The digits are overwritten when the dialog goes away, whether it was accepted or cancelled.
    clearPin();
}

QPushButton *PinPad::padButton(const QString &text, const QString &name)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(name);
    // Pad buttons never take the focus or become the dialog's default button, so Return and Enter
    // reach keyPressEvent.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    button->setMinimumSize(dialoglook::TouchTarget * m_scale, dialoglook::TouchTarget * m_scale);
    QFont big = font();
    big.setPixelSize(DigitFontPixels * m_scale);
    button->setFont(big);
    return button;
}

void PinPad::setChecker(Checker checker)
{
    m_checker = std::move(checker);
    // Checking at once means a pad opened during a running wait starts disabled and counting down.
    refreshWait();
}

QString PinPad::message() const
{
    return m_message->text();
}

void PinPad::addDigit(int digit)
{
    // Input is ignored during a wait, for values outside 0 to 9, and once MaxDigits (16) digits
    // are entered.
    if (m_waiting || digit < 0 || digit > 9 || m_pin.size() >= MaxDigits)
        return;
    m_pin += QChar(u'0' + digit);
    showDots();
}

void PinPad::removeDigit()
{
    if (m_pin.isEmpty())
        return;
    m_pin.chop(1);
    showDots();
}

void PinPad::accept()
{
    // Also guards Return and Enter: nothing happens with no digits or during a wait.
    if (m_waiting || m_pin.isEmpty())
        return;
    // Without a check function, OK accepts whatever was entered; enter() then reads it through
    // pin().
    if (!m_checker.check) {
        QDialog::accept();
        return;
    }
    const Verdict verdict = m_checker.check(m_pin);
    if (verdict == Verdict::Right) {
        QDialog::accept();
        return;
    }
    // On a wrong PIN or a Waiting verdict, the digits are wiped so the next try starts empty.
    clearPin();
    showDots();
    if (verdict == Verdict::Wrong) {
        // With no triesLeft function the count is taken as 0. Three left gives "Wrong PIN. 3 more
        // before the pad waits."; 0 gives "Wrong PIN.". The refreshWait below replaces the message
        // with the countdown if a wait has begun.
        const int left = m_checker.triesLeft ? m_checker.triesLeft() : 0;
        setMessage(left > 0 ? QStringLiteral("Wrong PIN. %1 more before the pad waits.").arg(left)
                            : QStringLiteral("Wrong PIN."));
    }
    refreshWait();
}

std::optional<QString> PinPad::enter(QWidget *owner, const QString &title, const QString &prompt)
{
    PinPad pad(title, prompt, owner);
    if (pad.exec() != QDialog::Accepted)
        return std::nullopt;
    // The PIN is copied out while the pad still exists, before its destructor clears it.
    return pad.pin();
}

void PinPad::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Qt's key codes for 0 to 9 are consecutive, so the digit is the offset from Qt::Key_0. Other
    // keys, such as Escape to reject, go to QDialog.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        addDigit(key - Qt::Key_0);
    else if (key == Qt::Key_Backspace)
        removeDigit();
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        accept();
    else
        QDialog::keyPressEvent(event);
}

void PinPad::showDots()
{
    m_dots->setText(QString(m_pin.size(), Dot));
    // OK needs digits and no wait. Backspace needs only digits.
    m_ok->setEnabled(!m_waiting && !m_pin.isEmpty());
    m_backspace->setEnabled(!m_pin.isEmpty());
}

// While the checker says to wait, only Cancel works; the seconds left are shown and counted down.
void PinPad::refreshWait()
{
    const qint64 left = m_checker.waitLeft ? m_checker.waitLeft() : 0;
    const bool waiting = left > 0;
    if (waiting) {
        // Milliseconds are rounded up to whole seconds, so the display never shows 0 while still
        // waiting: 1 ms → 1 s, 1000 → 1, 1001 → 2.
        const qint64 seconds = (left + 999) / 1000;
        setMessage(QStringLiteral("Too many wrong PINs. Try again in %1 s.").arg(seconds));
        if (!m_waitTimer.isActive())
            m_waitTimer.start();
    } else {
        m_waitTimer.stop();
        // The message is cleared only when a wait ends, so a "Wrong PIN" line outside a wait
        // stays.
        if (m_waiting)
            setMessage({});
    }
    m_waiting = waiting;
    for (QPushButton *button : m_digits)
        button->setEnabled(!waiting);
    showDots();
}

void PinPad::setMessage(const QString &text)
{
    m_message->setText(text);
}

void PinPad::clearPin()
{
    // Overwrite the digits before letting the text go.
    m_pin.fill(u'0');
    // clear() follows fill(), so the buffer that held the digits holds only zeros when it is
    // released.
    m_pin.clear();
}

} // namespace kyr
