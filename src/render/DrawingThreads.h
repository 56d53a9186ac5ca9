#pragma once

/// Qt hands parts of its painting and of its image conversion and scaling to its global pool of threads
/// and waits for them. When memory has run short a thread may fail to start, and the painting would then
/// wait for good. So the pool's threads are all started at once, with small stacks, and kept for as long
/// as the program runs: painting never needs a new thread. Call once, after the QApplication is made.
void KeepDrawingThreads();
