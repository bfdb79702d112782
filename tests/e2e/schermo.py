#!/usr/bin/python3
"""Reads what the program shows through the accessibility tree (AT-SPI), as a screen reader does.

  schermo.py stato        shell assignments describing the screen on display (S_DOMANDA: its
                          labels; S_FIGURE: its pictures' names)
  schermo.py dove NOME [N] the centre "X Y" of the N-th (from 0) control on display named NOME
  schermo.py riquadro NOME [N]   its "X Y W H"
  schermo.py pulsanti     the names of the push buttons on display, one a line
  schermo.py anonimi      the roles of the controls on display that take the keyboard and have
                          no name; fails when there are any
  schermo.py controlla [risolto]  what a screen reader needs on every window on display: names
                          without padding, on every button, box, label, menu item and picture;
                          the task of the question as the description, matching what is shown
                          (not once "risolto", the solved exercise shown). Prints S_COMPITO (the
                          task) and the faults found; fails when there are any
  schermo.py ascolta FILE writes to FILE the name of each notification that appears, one a line,
                          as a screen reader hears it, until stopped
"""
import re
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
              "S_RISPOSTA_ATTIVA": "0", "S_AVANTI_ATTIVO": "0", "S_DOMANDA": "",
              "S_FIGURE": ""}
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
            # The pictures, in the program's order, by the names a screen reader says.
            valori["S_FIGURE"] = " | ".join(o.name for o in oggetti if figura(o))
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


# Roles that must carry a name of their own.
NOMINATI = {"push button", "text", "label", "menu item", "radio button", "notification"}


def figlio_di(oggetto, ruolo):
    try:
        return oggetto.parent is not None and oggetto.parent.getRoleName() == ruolo
    except Exception:
        return False


def figura(oggetto):
    """A picture is an object drawn on the client area: a filler inside a filler."""
    return oggetto.getRoleName() == "filler" and figlio_di(oggetto, "filler")


# The task says its numbers in words, as the voice does.
PAROLE = {str(n): p for n, p in enumerate(
    "zero uno due tre quattro cinque sei sette otto nove".split())}


def in_parole(nome):
    """A picture's name with its number in words, as a sentence says it: "una pallina"."""
    nome = re.sub(r"^1 pallina$", "una pallina", nome)
    nome = re.sub(r"\b1 mattoncino$", "un mattoncino", nome)
    return re.sub(r"\b[0-9]\b", lambda m: PAROLE[m.group(0)], nome)


def forme(parola):
    """The forms a number word takes in a sentence: "uno" is "una" before a feminine noun
    and "un" before a masculine one ("Metti sull'abaco una pallina")."""
    return "uno|una|un" if parola == "uno" else re.escape(parola)


def controlla(confronta):
    app = programma()
    if app is None:
        print("FAULT: the program is not on the accessibility bus")
        return 1
    difetti = []
    compito = ""
    etichette = []
    figure = []
    letti = 0
    for finestra in finestre(app):
        # A window of the program is a frame or a dialog; the screen in a frame is a panel that
        # bears the screen's name, which a screen reader says as the focus moves into it.
        if finestra.getRoleName() == "frame":
            pannelli = [o for o in visibili(finestra) if o.getRoleName() == "panel"
                        and figlio_di(o, "frame")]
            if len(pannelli) != 1 or pannelli[0].name != finestra.name:
                difetti.append(f"frame {finestra.name!r}: not one panel named after it, but "
                               f"{[p.name for p in pannelli]!r}")
        elif finestra.getRoleName() not in ("dialog", "alert"):
            difetti.append(f"a window of the program is a {finestra.getRoleName()}")
        for o in [finestra] + list(visibili(finestra)):
            ruolo = o.getRoleName()
            nome = o.name or ""
            letti += 1
            if nome != " ".join(nome.split()):
                difetti.append(f"{ruolo} {nome!r} has padding spaces")
            e_figura = figura(o)
            if (ruolo in NOMINATI or e_figura) and not nome:
                difetti.append(f"{ruolo} without a name (child of {o.parent.getRoleName()})")
            if e_figura:
                figure.append(nome)
            if ruolo == "label":
                etichette.append(nome)
            descrizione = o.description or ""
            if descrizione and ruolo == "filler" and not compito:
                compito = descrizione
    print(f"S_COMPITO={shlex.quote(compito)}")
    print(f"S_LETTI={letti}")
    # What the question shows must be in its task: the numbers of its labels (the counters
    # aside), the number words written in capitals, and the counts of the pictures that are
    # not the child's own building.
    if compito and confronta:
        parole = compito.lower()
        for nome in etichette:
            if re.match(r"^(Esatti|Errati)( [0-9]+)?$", nome):
                continue
            for numero in re.findall(r"[0-9]+", nome):
                if not re.search(rf"\b({numero}|{forme(PAROLE.get(numero, numero))})\b", parole):
                    difetti.append(f"the task {compito!r} does not say {numero} (label {nome!r})")
            if nome.isalpha() and nome.isupper() and \
                    not re.search(rf"\b({forme(nome.lower())})\b", parole):
                difetti.append(f"the task {compito!r} does not say {nome!r}")
        for nome in figure:
            if re.match(r"^([0-9]+ pallin[ae]|torre di [0-9]+ mattoncin[oi])$", nome) \
                    and nome not in compito and in_parole(nome) not in parole:
                difetti.append(f"the task {compito!r} does not say {nome!r}")
    for difetto in difetti:
        print("FAULT: " + difetto, file=sys.stderr)
    return 1 if difetti else 0


def ascolta(percorso):
    uscita = open(percorso, "a", buffering=1)

    def evento(e):
        try:
            if e.detail1 == 1 and e.source.getRoleName() == "notification":
                uscita.write(e.source.name + "\n")
        except Exception:
            pass

    pyatspi.Registry.registerEventListener(evento, "object:state-changed:showing")
    # As a screen reader does: the program then tells of new names, which keeps the names kept
    # on this side up to date.
    pyatspi.Registry.registerEventListener(lambda e: None, "object:property-change:accessible-name")
    pyatspi.Registry.start()


def main():
    comando = sys.argv[1]
    if comando == "stato":
        stato()
        return 0
    if comando == "controlla":
        return controlla(sys.argv[2:3] != ["risolto"])
    if comando == "ascolta":
        ascolta(sys.argv[2])
        return 0
    if comando == "anonimi":
        app = programma()
        trovati = []
        for finestra in finestre(app) if app else []:
            for o in visibili(finestra):
                try:
                    focalizzabile = o.getState().contains(pyatspi.STATE_FOCUSABLE)
                except Exception:
                    continue
                if focalizzabile and not (o.name or "").strip():
                    trovati.append(o.getRoleName())
        print(", ".join(trovati))
        return 1 if trovati else 0
    if comando == "pulsanti":
        app = programma()
        for finestra in finestre(app) if app else []:
            for o in visibili(finestra):
                if o.getRoleName() == "push button" and o.name:
                    print(o.name)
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


if __name__ == "__main__":
    sys.exit(main())
