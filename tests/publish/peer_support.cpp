// The loopback servers and log capture of the network tests, built into
// this test program as well.
#include "net/net_support.cpp"
