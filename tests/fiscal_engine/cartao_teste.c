/* A smart card for the tests, over SoftHSM2's software token. SoftHSM2 never locks its user PIN
 * and its token cannot be pulled out, while a card does both; this module adds those two and
 * hands everything else to the real SoftHSM2 module.
 *
 * State lives in files of the folder named by VELKARO_CARTAO_ESTADO, so a test sets and resets it:
 *   tentativas  wrong PINs in a row; from the third on the card answers "PIN locked"
 *   sem_cartao  while it exists, no card is in the reader
 * VELKARO_CARTAO_MODULO names the real module (default: Debian's SoftHSM2).
 * Built with LEITOR_VAZIO it is a reader that never has a card: the file certificate tests use it
 * so that no token of this machine or of this process shows in their listings. */

#include <p11-kit/pkcs11.h>

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define MAX_TENTATIVAS 3

static CK_FUNCTION_LIST real_lista;
static CK_FUNCTION_LIST_PTR real = NULL;
static CK_FUNCTION_LIST nossa;

static void caminho(char *destino, size_t n, const char *nome) {
    const char *pasta = getenv("VELKARO_CARTAO_ESTADO");
    snprintf(destino, n, "%s/%s", pasta ? pasta : "/tmp", nome);
}

static int sem_cartao(void) {
#ifdef LEITOR_VAZIO
    return 1;
#endif
    char c[4096];
    caminho(c, sizeof c, "sem_cartao");
    return access(c, F_OK) == 0;
}

static int ler_tentativas(void) {
    char c[4096];
    int n = 0;
    caminho(c, sizeof c, "tentativas");
    FILE *f = fopen(c, "r");
    if (!f) return 0;
    if (fscanf(f, "%d", &n) != 1) n = 0;
    fclose(f);
    return n;
}

static void gravar_tentativas(int n) {
    char c[4096];
    caminho(c, sizeof c, "tentativas");
    FILE *f = fopen(c, "w");
    if (!f) return;
    fprintf(f, "%d\n", n);
    fclose(f);
}

static CK_RV entrar(CK_SESSION_HANDLE s, CK_USER_TYPE tipo, CK_UTF8CHAR_PTR pin, CK_ULONG n) {
    if (sem_cartao()) return CKR_DEVICE_REMOVED;
    if (tipo != CKU_USER) return real->C_Login(s, tipo, pin, n);
    if (ler_tentativas() >= MAX_TENTATIVAS) return CKR_PIN_LOCKED;
    CK_RV rv = real->C_Login(s, tipo, pin, n);
    if (rv == CKR_PIN_INCORRECT) gravar_tentativas(ler_tentativas() + 1);
    else if (rv == CKR_OK) gravar_tentativas(0);
    return rv;
}

static CK_RV iniciar(CK_VOID_PTR args) {
    CK_RV rv = real->C_Initialize(args);
    /* The same SoftHSM2 may already serve this process through p11-kit's proxy. */
    return rv == CKR_CRYPTOKI_ALREADY_INITIALIZED ? CKR_OK : rv;
}

static CK_RV lista_slots(CK_BBOOL com_token, CK_SLOT_ID_PTR lista, CK_ULONG_PTR n) {
    if (com_token && sem_cartao()) {
        *n = 0;
        return CKR_OK;
    }
    return real->C_GetSlotList(com_token, lista, n);
}

static CK_RV info_slot(CK_SLOT_ID id, CK_SLOT_INFO_PTR info) {
    CK_RV rv = real->C_GetSlotInfo(id, info);
    if (rv == CKR_OK && sem_cartao()) info->flags &= ~(CK_FLAGS)CKF_TOKEN_PRESENT;
    return rv;
}

static CK_RV info_token(CK_SLOT_ID id, CK_TOKEN_INFO_PTR info) {
    if (sem_cartao()) return CKR_TOKEN_NOT_PRESENT;
    CK_RV rv = real->C_GetTokenInfo(id, info);
    if (rv == CKR_OK && ler_tentativas() >= MAX_TENTATIVAS) info->flags |= CKF_USER_PIN_LOCKED;
    return rv;
}

static CK_RV abrir_sessao(CK_SLOT_ID id, CK_FLAGS f, CK_VOID_PTR app, CK_NOTIFY cb, CK_SESSION_HANDLE_PTR s) {
    if (sem_cartao()) return CKR_TOKEN_NOT_PRESENT;
    return real->C_OpenSession(id, f, app, cb, s);
}

CK_RV C_GetFunctionList(CK_FUNCTION_LIST_PTR_PTR lista) {
    if (!lista) return CKR_ARGUMENTS_BAD;
    if (!real) {
        const char *modulo = getenv("VELKARO_CARTAO_MODULO");
        void *h = dlopen(modulo ? modulo : "/usr/lib/softhsm/libsofthsm2.so", RTLD_NOW | RTLD_LOCAL);
        if (!h) return CKR_GENERAL_ERROR;
        CK_C_GetFunctionList f = (CK_C_GetFunctionList)dlsym(h, "C_GetFunctionList");
        CK_FUNCTION_LIST_PTR l = NULL;
        if (!f || f(&l) != CKR_OK || !l) return CKR_GENERAL_ERROR;
        real_lista = *l;
        real = &real_lista;
        nossa = real_lista;
        nossa.C_Initialize = iniciar;
        nossa.C_Login = entrar;
        nossa.C_GetSlotList = lista_slots;
        nossa.C_GetSlotInfo = info_slot;
        nossa.C_GetTokenInfo = info_token;
        nossa.C_OpenSession = abrir_sessao;
    }
    *lista = &nossa;
    return CKR_OK;
}
