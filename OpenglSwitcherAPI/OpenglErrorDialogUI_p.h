// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

//
//  W A R N I N G
//  -------------
//
// This file is not part of the OpenglSwitcherAPI API. It exists purely as an implementation
// detail. This header file may change from version to version without notice, or even be removed.
//
// We mean it.

#include <OpenglSwitcherAPI/OpenglErrorDialog.h>

class QCheckBox;
class QDialogButtonBox;
class QLabel;

namespace Norvane {
class NFrame;
}

// The dialog's widgets. The pointers do not own: the widgets belong to the dialog's Qt tree.
struct OPENGLSWITCHERAPI_NO_EXPORT OpenglErrorDialog::UI
{
    explicit UI(OpenglErrorDialog* dialog);

    // Sets the texts that are built once, when the widgets are: the window title, the line
    // above the driver link, the link's plain text and the check box.
    void retranslate();

    OpenglErrorDialog* dialog;
    Norvane::NFrame* contentFrame;
    QLabel* description;
    QLabel* suggestion;
    Norvane::NFrame* linksFrame;
    QLabel* urlDescriptionsLabel;
    QLabel* downloadDriverLink;
    QCheckBox* useSoftwareOpenGL;
    QDialogButtonBox* buttonBox;

private:
    void setupWidgets();
};
