#pragma once
// A spectrum file drawn as the spectrum window shows it right after the
// file is loaded into a freshly opened window: the frame and scale, the
// curve in the first overlay colour, the limits, the step and the legend.
// For the command line, which has no window to take the picture from.
// QtGui only; the text needs a QGuiApplication.

#include "spectrum/spectrum_file.h"

#include <QImage>

namespace spectrum {

QImage spectrumFilePicture(const SpectrumFileData& d, const QString& fileName);

}  // namespace spectrum
