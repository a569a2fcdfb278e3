#pragma once
// The four entry points of libNubelio.so. Texts are UTF-8, zero-terminated.
// Result texts belong to the library and stay valid until its next call; a
// result is never null. One call at a time: a call made while another runs
// returns the empty result (or 0).

#ifdef __cplusplus
extern "C" {
#endif

const char* OpenFromCloud(int nCallingSoftware, int nCloudService, const char* cSystemPath, const char* cTempPath,
                          const char** cParentFolderPath);
const char* SaveToCloud(int nCallingSoftware, const char* cFileName, int nCloudService, const char* cSystemPath,
                        const char* cTempPath, const char** cParentFolderPath, int lSalvaConNome, int nTipoDocumento);
int OpenXMLFromCloud(const char* cFileName, const char* cSystemPath);
int SaveXMLToCloud(const char* cFileName, const char* cSystemPath);

typedef const char* (*OpenFromCloudFunc)(int, int, const char*, const char*, const char**);
typedef const char* (*SaveToCloudFunc)(int, const char*, int, const char*, const char*, const char**, int, int);

#ifdef __cplusplus
}
#endif
