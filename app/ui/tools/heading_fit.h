// Fitting a tool window's heading to the fonts in use.
#pragma once

class QWidget;

namespace vorlane {

// Widens "TitleLabel" to its text; a "DescriptionLabel" that wraps to more lines pushes the
// controls below it down and makes the fixed-size window taller.
void FitHeadingToFonts(QWidget& window);

}  // namespace vorlane
