#pragma once
// Where the consultation draws: the rows and columns of its screens, 1-based.

#include "console/screen.h"

namespace giro {

// A text of `length` characters centred in a row: the column just before
// its first character (the title's banner and the questions).
constexpr int centredBefore(int length) { return (kCols - 1 - length) / 2; }

// The title screen: the prompt, and the frame, whose character j of row i
// stands at column kTitleFrameColumn + j.
inline constexpr int kTitlePromptRow = 2;
inline constexpr int kTitleFrameRow = 7;
inline constexpr int kTitleFrameColumn = 27;

// The patient card.
inline constexpr int kCardBannerRow = 1;
inline constexpr int kGreetingRow = 3;
inline constexpr int kGreetingColumn = 19;
inline constexpr int kNameRow = 5;
inline constexpr int kSurnameRow = 6;
inline constexpr int kAgeRow = 7;
inline constexpr int kSexRow = 8;
inline constexpr int kMenuAreaFirstRow = 9;  // blanked after each menu, down to the last row
inline constexpr int kMenuQuestionRow = 11;
inline constexpr int kMenuAreaLastRow = 17;

// A question and its three choices, one row each below it after an empty one.
inline constexpr int kQuestionRow = 8;
inline constexpr int kChoiceColumn = 10;

// The diagnosis screen: the thinking, whose letter i stands at column
// kThinkingColumn + i, then the banner again, one row lower than on the card.
inline constexpr int kThinkingRow = 10;
inline constexpr int kThinkingColumn = 30;
inline constexpr int kDiagnosisBannerRow = 2;

// The report starts at the beginning of a row; its prompt stands above it.
inline constexpr int kReportRow = 10;
inline constexpr int kReportPromptRow = 5;
inline constexpr int kReportPromptColumn = 24;

}  // namespace giro
