// Making every caption fit the fonts in use. The forms place their controls at fixed positions made
// for a narrower font; the fitting pass widens each label, push button, check box, radio button and
// group box that is narrower than its text, and makes the room by moving everything at or right of
// the control's old right edge to the right by the same amount (a word-wrapped label that needs more
// lines moves what is at or below its old bottom down). The arrangement stays and nothing comes to
// overlap; containers, and at last the window, grow by the room made.
#pragma once

class QWidget;

namespace vorlane {

// Widgets that place their own children (and fit their own captions) carry this property set to
// true: the pass leaves their children alone.
inline constexpr const char* kArrangesItself = "vorlaneArrangesItself";
// Labels whose text is meant to be cut (long paths, status lines) carry this property set to true.
inline constexpr const char* kMayCutText = "vorlaneMayCutText";

// Fits every caption of the window and of its child containers; the window grows as needed.
void FitCaptions(QWidget& window);

// Fits each top-level window as it is shown, from now on, for the whole application. Needs a
// QApplication; calling it again does nothing more.
void InstallCaptionFitting();

}  // namespace vorlane
