#include "ui/mainwindow/MainWindow.h"

#include "generation/CharacterPool.h"
#include "generation/Options.h"
#include "generation/PasswordBatch.h"
#include "generation/SecretMemory.h"
#include "generation/SecureRandom.h"
#include "settings/SettingsLocation.h"
#include "settings/SettingsStore.h"
#include "text/Cp1251.h"
#include "ui/app/ApplicationTitle.h"
#include "ui/app/FailureReport.h"
#include "ui/desktop/FixedClientSize.h"
#include "ui/desktop/SessionEnd.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/helpwindow/HelpWindow.h"
#include "ui/look/Fonts.h"
#include "ui/look/Palette.h"
#include "ui/mainwindow/BatchMemory.h"
#include "ui/mainwindow/CheckBox.h"
#include "ui/mainwindow/CountField.h"
#include "ui/mainwindow/GroupBoxText.h"
#include "ui/mainwindow/OtherSymbolsField.h"
#include "ui/mainwindow/OutputArea.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace korvel {

namespace {

constexpr QSize kClientSize(392, 409);

// The other-symbols field's text at start, as code-page-1251 bytes: @#$%&№()[]{}=+-*/|\`~"'^!?.,:;_
constexpr char kDefaultOther[] = "\x40\x23\x24\x25\x26\xB9\x28\x29\x5B\x5D\x7B\x7D\x3D\x2B\x2D\x2A"
                                 "\x2F\x7C\x5C\x60\x7E\x22\x27\x5E\x21\x3F\x2E\x2C\x3A\x3B\x5F";

const QColor kNavy(0, 0, 128);

// The batch's bytes as the output area shows them: one UTF-16 unit per byte, the CR LF between
// passwords turned into the single line break the text area keeps.
QString displayText(std::string_view batch) {
    QString text(static_cast<qsizetype>(batch.size()), Qt::Uninitialized);
    auto* units = reinterpret_cast<char16_t*>(text.data());
    const std::size_t kept =
        korvel::decodeCp1251Lines(batch, std::span<char16_t>(units, batch.size()));
    text.truncate(static_cast<qsizetype>(kept));
    return text;
}

// Restores the pointer however the handler ends.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Creates a control in its parent, names it (the tests, the end-to-end scripts and the
// accessibility checks find it by that name) and puts it where the fixed layout has it.
template <typename Control, typename... Args>
Control* place(QWidget* parent, const QString& name, const QRect& place, Args&&... args) {
    auto* control = new Control(std::forward<Args>(args)..., parent);
    control->setObjectName(name);
    control->setGeometry(place);
    return control;
}

QString qtText(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QString latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

bool isEnterKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

MainWindow::MainWindow(std::filesystem::path settingsPath, std::unique_ptr<RandomSource> source,
                       QWidget* parent, FileOwnership ownership)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      settings_(std::move(settingsPath), ownership), source_(std::move(source)) {
    if (!source_)
        source_ = std::make_unique<SecureRandom>();
    createControls();
    setUpControls();
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this] { markActiveButton(); });
    // A failure while loading is reported, and the window is still created and used.
    guarded([this] { loadSavedChoices(); });
}

MainWindow::~MainWindow() {
    // QWidget's destructor still moves the focus, when this object is only a QWidget any more.
    disconnect(focusWatch_);
}

void MainWindow::setHelpWindow(HelpWindow* help) {
    help_ = help;
}

HelpWindow* MainWindow::help() const {
    return help_;
}

void MainWindow::createControls() {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(applicationTitle());
    setPalette(korvelPalette());
    setFont(sansFont(11));
    resize(kClientSize);
    keepClientSize(*this, kClientSize);

    // In the order of creation, so that where siblings overlap the later one lies above. The tab
    // order is TabCycle's.
    outputArea_ = place<OutputArea>(this, QStringLiteral("outputArea"), {16, 200, 360, 166});
    saveGroup_ = place<QGroupBox>(this, QStringLiteral("saveGroup"), {16, 154, 360, 32}, QString());
    saveBox_ = place<CheckBox>(saveGroup_, QStringLiteral("saveBox"), {12, 10, 280, 17},
                               QStringLiteral("Сохранять настройки при выходе из программы"));
    closeButton_ = place<QPushButton>(this, QStringLiteral("closeButton"), {268, 376, 108, 25},
                                      QStringLiteral("Закрыть"));
    charactersGroup_ = place<QGroupBox>(this, QStringLiteral("charactersGroup"), {16, 16, 360, 145},
                                        QStringLiteral("Символы пароля"));
    // A group's box takes its name and caption from the window's group table, and lies on the
    // group's row.
    const auto placeGroupBox = [this](CharacterGroup group) {
        const GroupBoxText& text = groupBoxTextOf(group);
        const int row = static_cast<int>(indexOf(group));
        groupBoxes_[indexOf(group)] =
            place<CheckBox>(charactersGroup_, latin1(text.id) + QStringLiteral("Box"),
                            {12, 16 + 16 * row, 177, 17}, qtText(text.caption));
    };
    // The digits' box after the Latin lowercase one: it owns the pixel row they share.
    placeGroupBox(CharacterGroup::LatinLower);
    placeGroupBox(CharacterGroup::Digits);
    placeGroupBox(CharacterGroup::LatinUpper);
    placeGroupBox(CharacterGroup::RussianLower);
    placeGroupBox(CharacterGroup::RussianUpper);
    otherField_ = place<OtherSymbolsField>(charactersGroup_, QStringLiteral("otherField"),
                                           {12, 116, 332, 20});
    otherBox_ = place<CheckBox>(charactersGroup_, QStringLiteral("otherBox"), {12, 96, 177, 17},
                                QStringLiteral("другие символы:"));
    countsGroup_ = place<QGroupBox>(charactersGroup_, QStringLiteral("countsGroup"),
                                    {194, 0, 166, 108}, QStringLiteral("Количество"));
    lengthLabel_ = place<QLabel>(countsGroup_, QStringLiteral("lengthLabel"), {12, 20, 68, 40},
                                 QStringLiteral("количество \nсимволов \nв пароле"));
    countLabel_ = place<QLabel>(countsGroup_, QStringLiteral("countLabel"), {12, 70, 68, 28},
                                QStringLiteral("количество \nпаролей"));
    // The count fields lie in the window itself, over the counts' box.
    countField_ = place<CountField>(this, QStringLiteral("countField"), {305, 91, 56, 20});
    helpButton_ = place<QPushButton>(this, QStringLiteral("helpButton"), {152, 376, 108, 25},
                                     QStringLiteral("Помощь"));
    generateButton_ = place<QPushButton>(this, QStringLiteral("generateButton"), {16, 376, 128, 25},
                                         QStringLiteral("Генерировать"));
    lengthField_ = place<CountField>(this, QStringLiteral("lengthField"), {305, 48, 56, 20});
}

void MainWindow::setUpControls() {
    outputArea_->setFont(monoFont(13));
    otherField_->setFont(monoFont(13));
    for (QLabel* label : {lengthLabel_, countLabel_})
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QCheckBox* box : findChildren<QCheckBox*>())
        box->installEventFilter(this);
    for (QGroupBox* group : {charactersGroup_, countsGroup_, saveGroup_})
        group->installEventFilter(this);
    for (QPushButton* button : {closeButton_, helpButton_, generateButton_}) {
        button->setFont(sansFont(13, true));
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, kNavy);
        button->setPalette(palette);
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::StrongFocus);
        button->installEventFilter(this);
    }

    // A frame with its caption on the top line: the fixed layout leaves no room for a caption
    // above the frame, as Fusion draws it.
    if (QStyle* frames = QStyleFactory::create(QStringLiteral("Windows"))) {
        frames->setParent(this);
        for (QGroupBox* box : {charactersGroup_, countsGroup_, saveGroup_})
            box->setStyle(frames);
    }
    // A group box is opaque, painted in the window's colour, so where boxes overlap the one
    // created later covers the other: the counts' box hides the characters' box's top line
    // behind its caption "Количество", and the characters' box, down to 161, hides the top 7
    // pixels of the save box.
    for (QGroupBox* box : {charactersGroup_, countsGroup_, saveGroup_})
        box->setAutoFillBackground(true);

    // What a screen reader says for each control, from the text that labels it on screen. Check
    // boxes and buttons are named by their captions, and the count fields described by their
    // hint, without help. A group box inside another would borrow the outer caption, and a field
    // with no label of its own in the same parent would go unnamed.
    charactersGroup_->setAccessibleName(charactersGroup_->title());
    countsGroup_->setAccessibleName(countsGroup_->title());
    otherField_->setAccessibleName(otherBox_->text().remove(u':'));
    lengthLabel_->setAccessibleName(lengthLabel_->text().simplified());
    countLabel_->setAccessibleName(countLabel_->text().simplified());
    lengthField_->setAccessibleName(lengthLabel_->accessibleName());
    countField_->setAccessibleName(countLabel_->accessibleName());
    outputArea_->setAccessibleName(QStringLiteral("пароли"));

    // Start states.
    for (const CharacterGroupInfo& info : kCharacterGroups)
        groupBox(info.group)->setChecked(info.onAtFirstStart);
    otherField_->setBytes(std::string_view(kDefaultOther, sizeof kDefaultOther - 1));
    otherField_->setEnabled(false);
    lengthField_->setValue(5);
    countField_->setValue(10);

    const auto cycle = tabCycle();
    for (std::size_t i = 1; i < cycle.size(); ++i)
        setTabOrder(cycle[i - 1], cycle[i]);
    // The first tab stop has the focus when the window first becomes active.
    cycle.front()->setFocus(Qt::OtherFocusReason);

    connect(otherBox_, &QCheckBox::toggled, this,
            [this] { guarded([this] { updateOtherField(); }); });
    connect(generateButton_, &QPushButton::clicked, this,
            [this] { guarded([this] { generate(); }); });
    connect(helpButton_, &QPushButton::clicked, this, [this] { guarded([this] { showHelp(); }); });
    connect(closeButton_, &QPushButton::clicked, this, [this] { guarded([this] { close(); }); });
    markActiveButton();
}

void MainWindow::loadSavedChoices() {
    outputArea_->clear();
    loadSettings(settings_, *this);
}

void MainWindow::updateOtherField() {
    otherField_->setEnabled(otherBox_->isChecked());
}

void MainWindow::generate() {
    Options options;
    for (const CharacterGroupInfo& info : kCharacterGroups)
        options.set(info.group, groupBox(info.group)->isChecked());
    options.useOther = otherBox_->isChecked();
    if (options.useOther)
        options.otherSymbols = otherField_->bytes();
    const std::string pool = buildPool(options);
    if (pool.empty()) {
        showMessage(nullptr, QStringLiteral("Выбери символы пароля!"), QMessageBox::NoIcon);
        return;
    }
    // Read only now, and unclamped: a field that still has the focus hands over what it holds.
    options.passwordCount = countField_->value();
    options.passwordLength = lengthField_->value();

    // A batch too large for the memory left is refused before anything is replaced: the output
    // area and its passwords stay as they were.
    const std::uint64_t needed = batchBytesNeeded(options.passwordCount, options.passwordLength);
    const std::optional<std::uint64_t> left = memoryLeftToTake();
    if (left && needed > *left) {
        showMessage(nullptr, batchTooLargeText(needed, left), QMessageBox::NoIcon);
        return;
    }
    QString text;
    bool made = false;
    {
        const BusyCursor busy;
        std::string batch;
        try {
            batch = generateBatch(options, pool, *source_);
            lockSecret(batch.data(), batch.size());
            text = displayText(batch);
            lockSecret(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
            made = true;
        } catch (const std::bad_alloc&) {
            // The estimate was short: still nothing has been replaced.
        }
        unlockSecret(batch.data(), batch.size());
    }
    if (!made) {
        showMessage(nullptr, batchTooLargeText(), QMessageBox::NoIcon);
        return;
    }
    const BusyCursor busy;
    outputArea_->showBatch(text);
    // The output area keeps its own copy; this one is wiped unless it is that copy.
    if (text.isDetached())
        unlockSecret(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
    outputArea_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::showHelp() {
    if (help_)
        help_->showAndRaise();
}

void MainWindow::saveChoices() {
    // The per-user settings folder comes into being with the first save.
    if (saveBox_->isChecked())
        prepareSettingsFolder(settings_.path());
    saveSettings(settings_, *this);
}

void MainWindow::changeEvent(QEvent* event) {
    // Started maximised, the window fills the screen around its controls.
    if (event->type() == QEvent::WindowStateChange)
        keepClientSize(*this, kClientSize);
    QWidget::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A desktop session that ends (log-off, shut-down) closes the window on its way out: the
    // program then ends without the closing step, and nothing is saved, whatever the save box says.
    if (!sessionEnding() && !guarded([this] { saveChoices(); })) {
        // The save failed and was reported: the window stays open with everything as it was.
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (dialogKey(*event))
        return;
    QWidget::keyPressEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    if (!press && event->type() != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // Enter belongs to the window wherever it is pressed, and the window decides. A button would
    // click itself on it even with Shift held. Under some desktops' platform themes (GNOME's,
    // gtk3's) Return and Enter also press a focused check box, and a group box takes them when a
    // control inside passes them on.
    if (isEnterKey(key.key())) {
        if (press)
            dialogKey(key);
        return true;
    }
    if (press && qobject_cast<QPushButton*>(watched) && dialogKey(key))
        return true;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (press && widget && !qobject_cast<QGroupBox*>(watched) && arrowNavigation(widget, key))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool MainWindow::dialogKey(const QKeyEvent& key) {
    const bool enter = isEnterKey(key.key());
    if (!enter && key.key() != Qt::Key_Escape)
        return false;
    // Keypad Enter carries the keypad modifier; only Shift, Ctrl and Alt stop a button.
    if (key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    // Every button answers Escape; the first of them in the window's child list is Close.
    QPushButton* button = enter ? activeButton() : closeButton_;
    if (!button->isEnabled() || !button->isVisibleTo(this))
        return false;
    button->click();
    return true;
}

QPushButton* MainWindow::activeButton() const {
    QWidget* focus = focusWidget();
    for (QPushButton* button : {closeButton_, helpButton_, generateButton_})
        if (focus == button)
            return button;
    return generateButton_;
}

void MainWindow::markActiveButton() {
    QPushButton* active = activeButton();
    for (QPushButton* button : {closeButton_, helpButton_, generateButton_})
        button->setDefault(button == active);
}

bool MainWindow::arrowNavigation(QWidget* from, const QKeyEvent& key) {
    bool forward = false;
    switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        forward = true;
        break;
    default:
        return false;
    }
    if (key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    // The ring: the tab cycle restricted to the controls that share this one's parent.
    QList<QWidget*> ring;
    for (QWidget* w : tabCycle())
        if (w == from ||
            (w->parentWidget() == from->parentWidget() && w->isEnabled() && w->isVisibleTo(this)))
            ring.append(w);
    const qsizetype at = ring.indexOf(from);
    if (at < 0 || ring.size() < 2)
        return at >= 0;
    const qsizetype next = (at + (forward ? 1 : ring.size() - 1)) % ring.size();
    ring[next]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

std::array<QWidget*, 14> MainWindow::tabCycle() const {
    return {groupBoxes_[0], groupBoxes_[1],  groupBoxes_[2], groupBoxes_[3], groupBoxes_[4],
            otherBox_,      otherField_,     lengthField_,   countField_,    saveBox_,
            outputArea_,    generateButton_, helpButton_,    closeButton_};
}

QCheckBox* MainWindow::groupBox(CharacterGroup group) const {
    return groupBoxes_[indexOf(group)];
}

QCheckBox* MainWindow::box(Flag flag) const {
    switch (flag) {
    case Flag::UseOther:
        return otherBox_;
    case Flag::SaveOnExit:
        return saveBox_;
    default:
        // The groups' flags lead, in the group table's order.
        return groupBoxes_[static_cast<std::size_t>(flag)];
    }
}

CountField* MainWindow::field(Count count) const {
    return count == Count::PasswordLength ? lengthField_ : countField_;
}

bool MainWindow::checked(Flag flag) const {
    return box(flag)->isChecked();
}

void MainWindow::setChecked(Flag flag, bool checked) {
    box(flag)->setChecked(checked);
}

std::string MainWindow::otherText() const {
    return otherField_->bytes();
}

void MainWindow::setOtherText(std::string_view text) {
    otherField_->setBytes(text);
}

std::int32_t MainWindow::countValue(Count count) const {
    return field(count)->value();
}

void MainWindow::setCountValue(Count count, std::int32_t value) {
    field(count)->setValue(value);
}

} // namespace korvel
