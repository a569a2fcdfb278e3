#pragma once
// Small types shared by the cloud clients: request headers, upload framings,
// log levels and the stores of tokens.

#include <QList>
#include <QString>

struct TCoreCloudHeader {
    QString header;
    QString value;
};

// The order of the pairs is the order of sending.
using TCoreCloudHeaders = QList<TCoreCloudHeader>;

void AddHeader(TCoreCloudHeaders& headers, const QString& name, const QString& value);

// How an upload frames the local file.
enum class THTTPCommand {
    hcPost,
    hcPut,
    hcPostMultiPart,
    hcPostMultiPartRelated,
    hcPutMultiPart,
    hcPutNoHeader,
    hcPutData,
    hcPatch,
};

enum class TLogLevel { llBasic, llDetail };

enum class TCloudItemType { ciFile, ciFolder };

enum class TPersistLocation { plIniFile, plRegistry, plDatabase };

// The language of a service's login page.
enum class TCloudLocale {
    lcDefault,
    lcEnglish,
    lcDutch,
    lcGerman,
    lcFrench,
    lcSpanish,
    lcItalian,
    lcPortuguese,
    lcGreek,
    lcDanish,
    lcRussian,
    lcRomanian,
    lcSwedish,
    lcFinnish,
    lcTurkish,
    lcJapanese,
};
