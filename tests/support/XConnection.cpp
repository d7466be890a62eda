/*
 * Opens and closes the display through the surviving-display helpers.
 */
#include "support/XConnection.h"

#include "platform/SurvivingDisplay.h"

XConnection::XConnection(const QByteArray& display)
    : display_(platform::openSurvivingDisplay(display.constData())) {}

XConnection::~XConnection() { platform::closeSurvivingDisplay(display_); }
