#pragma once
// The toolkit prints a warning for every picture it cannot read; millions of
// them in a fuzzing run fill the log and slow the run down. The harnesses
// that decode pictures silence them.

namespace qlc::fuzz {

// Installs a message handler that drops the toolkit's messages (once per
// process; later calls do nothing).
void QuietToolkitMessages();

} // namespace qlc::fuzz
