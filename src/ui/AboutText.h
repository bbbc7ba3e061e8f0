#pragma once

// The About tab's own texts and the addresses its links open.
inline constexpr char AuthorName[] = "The Corvane developers";
inline constexpr char CopyrightLine[] = "Copyright (C) The Corvane developers";
inline constexpr char FeedbackAddress[] = "corvane@example.org";
inline constexpr char WebPageAddress[] = "https://example.org/corvane/";
