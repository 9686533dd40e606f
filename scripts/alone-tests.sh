# Sourced by the test scripts: the tests that run alone, one after another, never beside other tests.
# - the mode panels' mouse tests send their events through the window system's peer, and the pointer tests move the
#   X server's own pointer: another test's window mapped under the pointer would deliver real crossing events;
# - the starved editor tests keep every core busy on purpose, which would starve every test running beside them;
# - the slow-frame test measures how soon the message thread answers, which other tests' load would measure too.
aloneTests="^ModeMouse\.|^EditorPointer\.|_BusyCores|^EditorWindow\.SlowFramesNeverHoldTheMessageThread$"
