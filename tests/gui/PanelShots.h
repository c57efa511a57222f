// Pictures of the main window at each of its panels, taken through the operator's clicks on a
// scripted port: for the screenshot test and for looking at the window by eye.
#pragma once

#include <QString>
#include <QStringList>

namespace vxf::gui::testing {

// Writes opening.png, cable.png, software.png, chooser.png, help.png, running.png and factory.png
// into `directory` and returns their paths; a picture that could not be written is left out.
QStringList WritePanelShots(const QString& directory);

}  // namespace vxf::gui::testing
