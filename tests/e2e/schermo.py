#!/usr/bin/python3
"""Reads what the program shows through the accessibility tree (AT-SPI), as a screen reader does.

  schermo.py stato        shell assignments describing the screen on display
  schermo.py dove NOME [N] the centre "X Y" of the N-th (from 0) control on display named NOME
  schermo.py riquadro NOME [N]   its "X Y W H"
"""
import shlex
import sys

import pyatspi

SHOWING = pyatspi.STATE_SHOWING


def programma():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Trilvano":
            return app
    return None


def visibili(radice):
    """Every object on display below `radice`, depth first, in the program's order."""
    for figlio in radice:
        if figlio is None:
            continue
        try:
            if not figlio.getState().contains(SHOWING):
                continue
        except Exception:
            continue
        yield figlio
        yield from visibili(figlio)


def finestre(app):
    return [w for w in app if w is not None and w.getState().contains(SHOWING)]


def testo(oggetto):
    try:
        return oggetto.queryText().getText(0, -1)
    except Exception:
        return ""


def stato():
    app = programma()
    valori = {"S_VIVO": "0", "S_FINESTRE": "0", "S_SCHERMATA": "", "S_DIALOGO": "",
              "S_ESATTI": "", "S_ERRATI": "", "S_FUOCO": "", "S_RISPOSTA": "",
              "S_RISPOSTA_ATTIVA": "0", "S_AVANTI_ATTIVO": "0", "S_DOMANDA": ""}
    if app is not None:
        valori["S_VIVO"] = "1"
        aperte = finestre(app)
        valori["S_FINESTRE"] = str(len(aperte))
        for finestra in aperte:
            ruolo = finestra.getRoleName()
            oggetti = list(visibili(finestra))
            nomi = [o.name for o in oggetti]
            if ruolo in ("dialog", "alert"):
                valori["S_DIALOGO"] = " / ".join(
                    o.name for o in oggetti if o.getRoleName() == "label" and o.name)
                continue
            if "Avvio" in nomi:
                valori["S_SCHERMATA"] = "FormAvvio"
            elif "scrivi il numero in cifre" in nomi:
                valori["S_SCHERMATA"] = "FormMenu"
            else:
                valori["S_SCHERMATA"] = finestra.name
            etichette = [o for o in oggetti if o.getRoleName() == "label"]
            domanda = []
            for i, etichetta in enumerate(etichette):
                # A counter is named "Esatti 3" and shows " 3", or "0" when zeroed.
                nome = etichetta.name
                if nome.startswith("Esatti ") or nome.startswith("Errati "):
                    chiave = "S_ESATTI" if nome.startswith("Esatti") else "S_ERRATI"
                    numero = nome.split(" ", 1)[1]
                    valori[chiave] = "0" if numero == "0" else " " + numero
                elif nome not in ("Esatti", "Errati"):
                    domanda.append(nome)
            # The other labels, in the program's order: the exercise and its instructions.
            valori["S_DOMANDA"] = " | ".join(domanda)
            for o in oggetti:
                st = o.getState()
                if o.getRoleName() == "text":
                    valori["S_RISPOSTA"] = testo(o)
                    valori["S_RISPOSTA_ATTIVA"] = "1" if st.contains(pyatspi.STATE_ENABLED) else "0"
                if o.getRoleName() == "push button" and o.name == "avanti":
                    valori["S_AVANTI_ATTIVO"] = "1" if st.contains(pyatspi.STATE_ENABLED) else "0"
        # A menu item under the pointer reads as focused too: the keyboard's focus comes first.
        fuochi = [o for finestra in aperte for o in [finestra] + list(visibili(finestra))
                  if o.getState().contains(pyatspi.STATE_FOCUSED)]
        fuochi.sort(key=lambda o: o.getRoleName() == "menu item")
        if fuochi:
            valori["S_FUOCO"] = fuochi[0].getRoleName() + ":" + fuochi[0].name
    for chiave, valore in valori.items():
        print(f"{chiave}={shlex.quote(valore)}")


def cerca(nome, indice):
    app = programma()
    if app is None:
        return None
    trovati = [o for w in finestre(app) for o in visibili(w) if o.name == nome]
    if indice >= len(trovati):
        return None
    return trovati[indice].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def main():
    comando = sys.argv[1]
    if comando == "stato":
        stato()
        return 0
    indice = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    r = cerca(sys.argv[2], indice)
    if r is None:
        print(f"no control named {sys.argv[2]!r} on display", file=sys.stderr)
        return 1
    if comando == "dove":
        print(r.x + r.width // 2, r.y + r.height // 2)
    else:
        print(r.x, r.y, r.width, r.height)
    return 0


sys.exit(main())
