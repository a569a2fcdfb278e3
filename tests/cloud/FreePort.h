#pragma once

// A port of 127.0.0.1 free at the time of the call, for a redirect listener.
int FreeLoopbackPort();
// A listening socket on 127.0.0.1:port, as another program holding the
// port would have; -1 when it cannot be had. The caller closes it.
int HoldLoopbackPort(int port);
