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
    void SetHelpWindow(HelpWindow* help);
    HelpWindow* Help() const;

    QCheckBox* GroupBox(CharacterGroup group) const { return groupBoxes[IndexOf(group)]; }

    // Tests and the end-to-end run find each control by its object name, which is the name of
    // its member here.
    QGroupBox* charactersGroup = nullptr;
    std::array<QCheckBox*, kCharacterGroupCount> groupBoxes{}; // indexed by CharacterGroup
    QCheckBox* otherBox = nullptr;
    OtherSymbolsField* otherField = nullptr;
    QGroupBox* countsGroup = nullptr;
    QLabel* lengthLabel = nullptr;
    QLabel* countLabel = nullptr;
    CountField* lengthField = nullptr;
    CountField* countField = nullptr;
    QGroupBox* saveGroup = nullptr;
    QCheckBox* saveBox = nullptr;
    OutputArea* outputArea = nullptr;
    QPushButton* generateButton = nullptr;
    QPushButton* helpButton = nullptr;
    QPushButton* closeButton = nullptr;

    // OptionControls
    bool Checked(Flag flag) const override;
    void SetChecked(Flag flag, bool checked) override;
    std::string OtherText() const override;
    void SetOtherText(std::string_view text) override;
    std::int32_t CountValue(Count count) const override;
    void SetCountValue(Count count, std::int32_t value) override;

signals:
    // The closing step has completed and the window has closed: the program may end.
    void Closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void SetUpControls();
    void LoadSavedChoices();
    void UpdateOtherField();
    void Generate();
    void ShowHelp();
    void SaveChoices();

    // Enter and Escape as the window's dialog keys; true when a button took the key.
    bool DialogKey(const QKeyEvent& key);
    // Left/Up and Right/Down among the focusable controls of the same parent, wrapping around.
    bool ArrowNavigation(QWidget* from, const QKeyEvent& key);
    // The focused button carries the default frame; with the focus elsewhere, Generate does.
    void MarkActiveButton();
    QPushButton* ActiveButton() const;
    std::array<QWidget*, 14> TabCycle() const;
    QCheckBox* Box(Flag flag) const;
    CountField* Field(Count count) const;

    ProfileFile settings_;
    std::unique_ptr<RandomSource> source_;
    QPointer<HelpWindow> help_;
    QMetaObject::Connection focusWatch_;
};

} // namespace korvel
