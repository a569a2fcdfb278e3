#pragma once
// A file or folder metadata object of the Dropbox API read into an item.

#include <QJsonObject>

class TDropBoxItem;

void ReadDropBoxEntry(const QJsonObject& entry, TDropBoxItem* item);
