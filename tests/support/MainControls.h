#pragma once

#include "generation/CharacterGroup.h"
#include "ui/mainwindow/CountField.h"
#include "ui/mainwindow/GroupBoxText.h"
#include "ui/mainwindow/OtherSymbolsField.h"
#include "ui/mainwindow/OutputArea.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <string>
#include <string_view>

namespace korvel::test {

// The main window's controls, found by their object names as the end-to-end scripts and a screen
// reader's walk find them, so a control renamed or of another class stops the test at once with
// the name it missed.
struct MainControls {
    // First: the controls below are looked up in it as they are initialised.
    const QWidget& window;

    explicit MainControls(const QWidget& mainWindow) : window(mainWindow) {}

    template <typename Control> Control* Find(std::string_view name) const {
        const QString objectName =
            QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        auto* found = window.findChild<Control*>(objectName);
        if (found == nullptr)
            qFatal("the main window has no %s of that class", qPrintable(objectName));
        return found;
    }

    // A character group's box is named after the group: "digitsBox", "latinLowerBox" ...
    QCheckBox* GroupBox(CharacterGroup group) const {
        return Find<QCheckBox>(std::string(GroupBoxTextOf(group).id) + "Box");
    }

    QGroupBox* const charactersGroup = Find<QGroupBox>("charactersGroup");
    QCheckBox* const otherBox = Find<QCheckBox>("otherBox");
    OtherSymbolsField* const otherField = Find<OtherSymbolsField>("otherField");
    QGroupBox* const countsGroup = Find<QGroupBox>("countsGroup");
    QLabel* const lengthLabel = Find<QLabel>("lengthLabel");
    QLabel* const countLabel = Find<QLabel>("countLabel");
    CountField* const lengthField = Find<CountField>("lengthField");
    CountField* const countField = Find<CountField>("countField");
    QGroupBox* const saveGroup = Find<QGroupBox>("saveGroup");
    QCheckBox* const saveBox = Find<QCheckBox>("saveBox");
    OutputArea* const outputArea = Find<OutputArea>("outputArea");
    QPushButton* const generateButton = Find<QPushButton>("generateButton");
    QPushButton* const helpButton = Find<QPushButton>("helpButton");
    QPushButton* const closeButton = Find<QPushButton>("closeButton");
};

} // namespace korvel::test
