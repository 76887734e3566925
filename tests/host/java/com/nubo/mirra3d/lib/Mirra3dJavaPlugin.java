package com.nubo.mirra3d.lib;

import java.io.FileWriter;
import java.io.IOException;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

import org.sanguodozer.host.HostMessages;

/**
 * A stand-in for the host application's plug-in. It records every call the game
 * makes and answers requests with messages, as a host would once its login or
 * advert screens have finished.
 *
 * Out of the box it behaves like a small real host: it answers a login (type 0)
 * and a rewarded video (type 12) from a thread of its own after a short while
 * (MIRRA_TEST_HOST_DELAY_MS, 100 ms by default; 0 answers at once, on the
 * caller's thread; "never" does not answer), and, when MIRRA_TEST_HOST_LOG
 * names a file, appends one line per call to it. Tests call reset() and script
 * it instead.
 */
public final class Mirra3dJavaPlugin {
    private static final String SEPARATOR = "\u001e";
    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, String> answers = new HashMap<>();
    private static final Map<String, Long> answerDelays = new HashMap<>();
    private static final Set<String> failing = new HashSet<>();
    private static String objectName = "";
    private static String log = System.getenv("MIRRA_TEST_HOST_LOG");

    static {
        String login = "{\"type\":0,\"param\":\"test-host-login\"}";
        String reward = "{\"type\":12,\"rewardAdClose\":\"test-host-reward\"}";
        String d = System.getenv("MIRRA_TEST_HOST_DELAY_MS");
        // "never": a host whose login and adverts never come back.
        if (!"never".equals(d)) {
            long delay = d == null || d.isEmpty() ? 100 : Long.parseLong(d);
            if (delay == 0) {
                answer("0", login);
                answer("12", reward);
            } else {
                answerLater("0", login, delay);
                answerLater("12", reward, delay);
            }
        }
    }

    private Mirra3dJavaPlugin() {}

    // ---- the host plug-in's methods, called by the game

    public static synchronized void initPlugin(String object) {
        record("initPlugin", object);
        objectName = object;
    }

    public static void calledFromMirra(String type, String payload) {
        String answer;
        Long delay;
        synchronized (Mirra3dJavaPlugin.class) {
            record("calledFromMirra", type, payload);
            answer = answers.get(type);
            delay = answerDelays.get(type);
        }
        if (answer == null) return;
        if (delay == null) {
            HostMessages.sendMessage(objectName(), "callFormDevice", answer);
        } else {
            final String message = answer;
            final long wait = delay;
            Thread t = new Thread(() -> {
                try {
                    Thread.sleep(wait);
                } catch (InterruptedException e) {
                    return;
                }
                HostMessages.sendMessage(objectName(), "callFormDevice", message);
            }, "test-host-answer");
            t.setDaemon(true);
            t.start();
        }
    }

    public static synchronized double GetFreeMemory() {
        record("GetFreeMemory");
        return 2048.5;
    }

    public static synchronized double GetAppCurrectMemory() {
        record("GetAppCurrectMemory");
        return 96.25;
    }

    // ---- scripting, for tests

    /** Forgets the calls, the answers and the failures. */
    public static synchronized void reset() {
        calls.clear();
        answers.clear();
        answerDelays.clear();
        failing.clear();
        log = null;
    }

    /** The calls so far, one per record, separated by U+001E. */
    public static synchronized String calls() {
        return String.join(SEPARATOR, calls);
    }

    /** Answers each request of the type with the message, at once on the caller's thread. */
    public static synchronized void answer(String type, String message) {
        answers.put(type, message);
        answerDelays.remove(type);
    }

    /** Answers each request of the type with the message, later, from a thread of its own. */
    public static synchronized void answerLater(String type, String message, long delayMs) {
        answers.put(type, message);
        answerDelays.put(type, delayMs);
    }

    public static void answerLater(String type, String message, String delayMs) {
        answerLater(type, message, Long.parseLong(delayMs));
    }

    /** Makes the host's method throw from now on. */
    public static synchronized void fail(String method) {
        failing.add(method);
    }

    /** Sends a message to the game from the caller's thread. */
    public static void send(String method, String message) {
        HostMessages.sendMessage(objectName(), method, message);
    }

    /** Sends a message from a new thread and waits for it; returns that thread's name. */
    public static String sendFromThread(String method, String message) throws InterruptedException {
        final String object = objectName();
        Thread t = new Thread(() -> HostMessages.sendMessage(object, method, message), "test-host-sender");
        t.start();
        t.join();
        return t.getName();
    }

    /** Sends a message with the given object (may be "null" for a null object). */
    public static void sendTo(String object, String method, String message) {
        HostMessages.sendMessage("null".equals(object) ? null : object, method, message);
    }

    /** Sends a message with a null text. */
    public static void sendNull(String method) {
        HostMessages.sendMessage(objectName(), method, null);
    }

    /** Returns its argument: the game's texts, back through Java. */
    public static String echo(String text) {
        return text;
    }

    /** A text with an unpaired surrogate, which the game must not take as it is. */
    public static String loneSurrogate() {
        return "a\ud800b";
    }

    private static synchronized String objectName() {
        return objectName;
    }

    private static void record(String method, String... args) {
        if (failing.contains(method)) throw new IllegalStateException("test host: " + method + " fails");
        String call = method + "(" + String.join("|", args) + ")";
        calls.add(call);
        if (log != null) {
            try (FileWriter w = new FileWriter(log, true)) {
                w.write(call + "\n");
            } catch (IOException e) {
                log = null;
            }
        }
    }
}
