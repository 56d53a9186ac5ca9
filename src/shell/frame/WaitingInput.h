#pragma once

/// Hands on what waits for the program, except the user's input: the clicks, keys, wheel turns, touches and
/// drops that came while it was busy are dropped, since what they were aimed at may have moved since, or not
/// have been on the screen at all. Releases of buttons and keys still go through, so that what a press began
/// before ends.
void DropWaitingInput();
