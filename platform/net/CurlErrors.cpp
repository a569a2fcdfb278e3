#include "CurlErrors.h"

#include <curl/curl.h>

namespace net {

QString describeCurlFailure(int code, const QString& detail)
{
    switch (CURLcode(code)) {
    case CURLE_OK:
        return QString();
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("Trasferimento annullato");
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("Indirizzo non ammesso: sono consentiti solo collegamenti protetti");
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("Indirizzo del server non valido");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("Server non trovato: controllare l'indirizzo");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Impossibile collegarsi al server: non è raggiungibile o rifiuta il collegamento");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Il server non risponde: tempo di attesa scaduto");
    case CURLE_PEER_FAILED_VERIFICATION:
        if (detail.contains(QLatin1String("subject name"), Qt::CaseInsensitive)
            || detail.contains(QLatin1String("does not match"), Qt::CaseInsensitive))
            return QStringLiteral("Il certificato del server non è valido per l'indirizzo indicato");
        if (detail.contains(QLatin1String("expired"), Qt::CaseInsensitive))
            return QStringLiteral("Il certificato del server è scaduto");
        return QStringLiteral("Il certificato del server non è attendibile");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_CERTPROBLEM:
        return QStringLiteral("Non è stato possibile stabilire un collegamento protetto (TLS) con il server");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("Il server non offre un collegamento protetto (TLS): per sicurezza il collegamento è stato "
                              "rifiutato");
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("Impossibile leggere il file dei certificati attendibili");
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("Il trasferimento si è interrotto prima della fine: i dati ricevuti sono incompleti");
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return QStringLiteral("Il collegamento con il server si è interrotto");
    case CURLE_GOT_NOTHING:
        return QStringLiteral("Il server ha chiuso il collegamento senza rispondere");
    case CURLE_WEIRD_SERVER_REPLY:
        return QStringLiteral("Risposta del server non valida");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Nome utente o password non accettati dal server");
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("Il server ha negato l'accesso");
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return QStringLiteral("Il file o la cartella non esiste sul server");
    case CURLE_UPLOAD_FAILED:
        return QStringLiteral("Il server non ha accettato il file inviato");
    case CURLE_QUOTE_ERROR:
        return QStringLiteral("Il server ha rifiutato di rinominare o eliminare il file");
    case CURLE_WRITE_ERROR:
        return QStringLiteral("Impossibile scrivere i dati ricevuti");
    case CURLE_READ_ERROR:
        return QStringLiteral("Impossibile leggere il file da inviare");
    case CURLE_FILESIZE_EXCEEDED:
        return QStringLiteral("Il file è più grande del previsto");
    case CURLE_TOO_MANY_REDIRECTS:
        return QStringLiteral("Troppi reindirizzamenti");
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_PORT_FAILED:
        return QStringLiteral("Impossibile aprire il canale dati con il server FTP");
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_FTP_COULDNT_USE_REST:
    case CURLE_FTP_PRET_FAILED:
        return QStringLiteral("Il server FTP ha rifiutato il trasferimento");
    default:
        return QStringLiteral("Errore di collegamento (codice %1)").arg(code);
    }
}

} // namespace net
