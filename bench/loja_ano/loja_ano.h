#pragma once
// A store that has sold for a year: its history tables filled day by day by the real day close,
// its customers, products, titles and fiscal records at a year's size, and a live day with open
// tables. Making the full size takes a long while, so the database is made once per size and kept
// in a cache folder; later runs copy it.

#include <QString>

struct TTamanhoLojaAno {
    int dias = 365;
    int mesasDia = 300;       // closed table orders a day
    int entregasDia = 150;    // delivery orders a day
    int balcaoDia = 200;      // counter sales a day
    int comandasDia = 40;     // order-pad sales a day
    int itensPorPedido = 6;   // about 1,500,000 item rows in a year
    int clientes = 50000;
    int produtos = 5000;
    int titulos = 20000;
    int entregadores = 8;     // couriers the deliveries are dispatched to, in turn
    int mesasAbertas = 80;    // open tables of the live day

    // The size of a busy store's year.
    static TTamanhoLojaAno Ano();
    // A few days of a small store, made in seconds, for tests of the generator itself.
    static TTamanhoLojaAno Reduzido();

    // Names the size in the cache file's name, so that two sizes never share a file.
    QString Assinatura() const;
};

// The cache folder: VELKARO_CACHE_LOJA when set, else velkaro-loja-ano under the user's cache.
QString Pasta_Cache_Loja_Ano();

// The path of the finished database of this size in `pastaCache`, made first when it is not
// there. A database half made by an interrupted run is never taken: it is written under another
// name and renamed only when complete. Throws ErroBanco or std::runtime_error.
QString Loja_Ano(const TTamanhoLojaAno &tamanho, const QString &pastaCache);

// Makes the store into `caminho` (which must not exist). Leaves the program's globals (DM2, the
// business-day store, the program folder) as they were.
void Gerar_Loja_Ano(const TTamanhoLojaAno &tamanho, const QString &caminho);
