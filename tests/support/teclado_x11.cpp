/*
 * Translates key names and text into X keysyms, looks up which keycodes of the server's present
 * keyboard type them, and sends each as a fake press and release through XTEST. Digitar does this
 * on the Qt application's own connection, translating the whole list first, so a name it cannot
 * type sends nothing. Digitar_Aos_Poucos translates on the caller's thread, then looks up and
 * sends the keys from a new thread on a connection of its own. The object keeps a borrowed
 * connection and the root window, both left unset away from X11.
 */
#include "support/teclado_x11.h"

#include <QGuiApplication>

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {
xcb_connection_t *conexao(void *c) { return static_cast<xcb_connection_t *>(c); }

// The server's keys that type `simbolos` without a modifier, in order (0 where none does): the
// server's keyboard is read once for them all.
std::vector<xcb_keycode_t> Codigos_Das_Teclas(xcb_connection_t *c, const std::vector<unsigned> &simbolos) {
    std::vector<xcb_keycode_t> codigos(simbolos.size(), 0);
    const xcb_setup_t *setup = xcb_get_setup(c);
    // Both ends count: codes 8 to 255 make 248 keys, which still fits the request's one-byte
    // count.
    const int quantas = setup->max_keycode - setup->min_keycode + 1;
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapa(
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(quantas)), nullptr),
        &std::free);
    // Without a reply every code stays 0, the same answer as for a symbol no key types.
    if (!mapa) return codigos;
    const xcb_keysym_t *tabela = xcb_get_keyboard_mapping_keysyms(mapa.get());
    // Each key owns keysyms_per_keycode entries and the first is the one typed without a modifier:
    // with 7 per key, key 2 starts at index 14. The first match ends the inner loop; 0 can mean
    // "not found" because X keycodes start at 8.
    for (size_t n = 0; n < simbolos.size(); ++n)
        for (int i = 0; i < quantas && !codigos[n]; ++i)
            if (tabela[i * mapa->keysyms_per_keycode] == simbolos[n]) codigos[n] = static_cast<xcb_keycode_t>(setup->min_keycode + i);
    return codigos;
}

// The keysyms of `passos` in order; false when one is not a key this keyboard types.
bool Simbolos(const QStringList &passos, std::vector<unsigned> &simbolos) {
    for (const QString &passo : passos) {
        if (passo == QLatin1String("<Enter>")) simbolos.push_back(0xff0d);
        else if (passo == QLatin1String("<Esc>")) simbolos.push_back(0xff1b);
        else if (passo == QLatin1String("<Tab>")) simbolos.push_back(0xff09);
        else if (passo.startsWith(QLatin1String("<F")) && passo.endsWith(QLatin1Char('>'))) {
            bool ok = false;
            // Drops "<F" and ">": "<F12>" has 5 characters, so mid(2, 2) gives "12" and the keysym
            // is 0xffbe + 11 = 0xffc9.
            const int n = passo.mid(2, passo.size() - 3).toInt(&ok);
            if (!ok || n < 1 || n > 12) return false;
            simbolos.push_back(0xffbe + static_cast<unsigned>(n - 1));
        } else {
            // Other bracketed names, such as "<Del>", land here too and are refused at the "<".
            for (const QChar letra : passo) {
                // Shift is not pressed: capitals would be typed as small letters.
                if (!letra.isDigit() && !(letra >= QLatin1Char('a') && letra <= QLatin1Char('z'))) return false;
                // For these characters the keysym equals the character code: "a" is 0x61 in both.
                simbolos.push_back(letra.unicode());
            }
        }
    }
    return true;
}

void Pressionar(xcb_connection_t *c, xcb_keycode_t codigo) {
    // These calls only queue the requests; the caller must flush or wait for a reply. The release
    // matters, since a key left down would repeat.
    xcb_test_fake_input(c, XCB_KEY_PRESS, codigo, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_KEY_RELEASE, codigo, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}
} // namespace

TecladoX11::TecladoX11() {
    // Null without an application or on another platform, so the object must be built after
    // QApplication.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    conexao_ = x11->connection();
    raiz_ = xcb_setup_roots_iterator(xcb_get_setup(conexao(conexao_))).data->root;
}

void TecladoX11::Mover_Ponteiro(QPoint ponto) {
    ASSERT_TRUE(disponivel());
    xcb_test_fake_input(conexao(conexao_), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, raiz_, static_cast<int16_t>(ponto.x()),
                        static_cast<int16_t>(ponto.y()), 0);
    xcb_flush(conexao(conexao_));
}

void TecladoX11::Digitar(const QStringList &passos) {
    ASSERT_TRUE(disponivel());
    std::vector<unsigned> simbolos;
    ASSERT_TRUE(Simbolos(passos, simbolos)) << passos.join('|').toStdString();
    const std::vector<xcb_keycode_t> codigos = Codigos_Das_Teclas(conexao(conexao_), simbolos);
    for (size_t n = 0; n < codigos.size(); ++n) {
        ASSERT_NE(codigos[n], 0) << "o teclado do servidor X não tem a tecla " << std::hex << simbolos[n];
        Pressionar(conexao(conexao_), codigos[n]);
    }
    xcb_flush(conexao(conexao_));
}

std::thread TecladoX11::Digitar_Aos_Poucos(const QStringList &passos, std::chrono::microseconds intervalo) {
    std::vector<unsigned> simbolos;
    EXPECT_TRUE(Simbolos(passos, simbolos)) << passos.join('|').toStdString();
    return std::thread([simbolos, intervalo] {
        // Takes the display from the DISPLAY variable. A failed connection is still an object, so
        // it is disconnected below in either case.
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        if (!xcb_connection_has_error(c)) {
            for (const xcb_keycode_t codigo : Codigos_Das_Teclas(c, simbolos)) {
                if (codigo) Pressionar(c, codigo);
                // Each key on the server before the pause, as a keyboard's would be.
                free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
                std::this_thread::sleep_for(intervalo);
            }
        }
        xcb_disconnect(c);
    });
}
