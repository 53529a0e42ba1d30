#pragma once

#include "generation/CharacterGroup.h"
#include "generation/RandomSource.h"
#include "settings/OptionControls.h"
#include "settings/ProfileFile.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace korvel {

class CheckBox;
class CountField;
class HelpWindow;
class OtherSymbolsField;
class OutputArea;

// The main window. The choices live in its controls and nowhere else: generating and saving read
// them at the moment of use, loading puts them back.
class MainWindow : public QWidget, public OptionControls {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)
public:
    // The settings file is read here and written when the window closes (the account's own one
    // only while it is the user's alone: FileOwnership). Without a source the window draws from
    // the secure one; tests hand in a predictable one.
    explicit MainWindow(std::filesystem::path settingsPath,
                        std::unique_ptr<RandomSource> source = nullptr, QWidget* parent = nullptr,
                        FileOwnership ownership = FileOwnership::Any);
    ~MainWindow() override;

    // The window the Help button shows (start-up makes it beside this one); until one is set,
    // Help does nothing.
    void setHelpWindow(HelpWindow* help);
    HelpWindow* help() const;

    // OptionControls
    bool checked(Flag flag) const override;
    void setChecked(Flag flag, bool checked) override;
    std::string otherText() const override;
    void setOtherText(std::string_view text) override;
    std::int32_t countValue(Count count) const override;
    void setCountValue(Count count, std::int32_t value) override;

signals:
    // The closing step has completed and the window has closed: the program may end.
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void setUpControls();
    void loadSavedChoices();
    void updateOtherField();
    void generate();
    void showHelp();
    void saveChoices();

    // Enter and Escape as the window's dialog keys; true when a button took the key.
    bool dialogKey(const QKeyEvent& key);
    // Left/Up and Right/Down among the focusable controls of the same parent, wrapping around.
    bool arrowNavigation(QWidget* from, const QKeyEvent& key);
    // The focused button carries the default frame; with the focus elsewhere, Generate does.
    void markActiveButton();
    QPushButton* activeButton() const;
    std::array<QWidget*, 14> tabCycle() const;
    QCheckBox* box(Flag flag) const;
    QCheckBox* groupBox(CharacterGroup group) const;
    CountField* field(Count count) const;

    // The controls, each created where it is placed (CreateControls). The tests and the
    // end-to-end scripts find them by their object names, which are these names without the "_".
    QGroupBox* charactersGroup_ = nullptr;
    std::array<CheckBox*, kCharacterGroupCount> groupBoxes_{}; // indexed by CharacterGroup
    CheckBox* otherBox_ = nullptr;
    OtherSymbolsField* otherField_ = nullptr;
    QGroupBox* countsGroup_ = nullptr;
    QLabel* lengthLabel_ = nullptr;
    QLabel* countLabel_ = nullptr;
    CountField* lengthField_ = nullptr;
    CountField* countField_ = nullptr;
    QGroupBox* saveGroup_ = nullptr;
    CheckBox* saveBox_ = nullptr;
    OutputArea* outputArea_ = nullptr;
    QPushButton* generateButton_ = nullptr;
    QPushButton* helpButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;

    ProfileFile settings_;
    std::unique_ptr<RandomSource> source_;
    QPointer<HelpWindow> help_;
    QMetaObject::Connection focusWatch_;
};

} // namespace korvel
