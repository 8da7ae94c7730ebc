#pragma once
// The OPC client library's exports, as the station loads them at run time: C linkage, undecorated
// names. This stand-in serves a PLC over Modbus TCP: the server name is "host:port", an item name
// is a holding-register address ("100"), and "base[i]" addresses register base + i.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { WT_VT_EMPTY = 0, WT_VT_BSTR = 8 };

// A variant holding at most a short text: the PLC's values are numbers written as text. A read
// gives WT_VT_EMPTY for a register that holds 0 (an empty item).
typedef struct WTVariant {
    uint16_t vt;     // WT_VT_EMPTY or WT_VT_BSTR
    char text[128];  // zero-terminated 8-bit text when vt is WT_VT_BSTR
} WTVariant;

typedef uint64_t WTFileTime;  // 100-ns intervals since 1601-01-01 UTC

// Connection handle, -1 when the server cannot be reached or its name is not "host:port".
int32_t ConnectOPC(const char* machine, const char* server, int32_t enableBuffer);
// Group handle (> 0), -1 for an unknown connection.
int32_t AddOPCGroup(int32_t connection, const char* name, int32_t* updateRate, float* deadBand);
// Items registered on the connection so far; -1 for an unknown connection.
int32_t NumberOfOPCItems(int32_t connection);
// Copies the name of registered item `index` (zero-terminated, cut to size - 1); 0 on success.
int32_t GetOPCItemName(int32_t connection, int32_t index, char* buffer, int32_t size);
// Item handle (> 0), -1 when the name is not a register address or the connection/group is unknown.
int32_t AddOPCItem(int32_t connection, int32_t group, const char* name);
// 0 on success: value holds the register's value as decimal text (WT_VT_EMPTY for 0), time the
// moment of the read, quality 192. Non-zero on failure (PLC not answering within a second,
// unknown handle): value WT_VT_EMPTY, quality 0.
int32_t ReadOPCItem(int32_t connection, int32_t group, int32_t item, WTVariant* value, WTFileTime* time,
                    int32_t* quality);
// Days since 1899-12-30 (an OLE date); 0 on success.
int32_t ConvertFileTimeToVBDate(const WTFileTime* time, double* date);
// Writes a decimal text 0..65535 (empty text: 0) to the item's register; 0 on success, non-zero on
// failure (not a number, PLC not answering, unknown handle).
int32_t WriteOPCItem(int32_t connection, int32_t group, int32_t item, const WTVariant* value, int32_t async);
int32_t RemoveOPCItem(int32_t connection, int32_t group, int32_t item);
int32_t RemoveOPCGroup(int32_t connection, int32_t group);
int32_t DisconnectOPC(int32_t connection);

#ifdef __cplusplus
}
#endif
